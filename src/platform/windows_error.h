#pragma once
// Error numbers as the Windows calls report them and the error tables know
// them: operating-system numbers below 100, the file functions' input/output
// errors 100 to 106. Every errno of this layer is turned into one of them here
// and nowhere else.

namespace kavlen {

enum WindowsError : int {
    kNoError = 0,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorInvalidAccess = 12,  // an open mode that is none
    kErrorInvalidDrive = 15,
    kErrorNotSameDevice = 17,
    kErrorNoMoreFiles = 18,
    kErrorWriteProtect = 19,
    kErrorWriteFault = 29,
    kErrorReadFault = 30,
    kErrorGeneralFailure = 31,
    kErrorSharingViolation = 32,
    kErrorLockViolation = 33,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorNotLocked = 158,
    // Input/output errors of the file functions.
    kErrorDiskRead = 100,   // read past the end of the file
    kErrorDiskWrite = 101,  // disk full
    kErrorFileNotOpen = 103,
};

// The Windows number of an errno value. ENOENT gives 2; a caller that knows
// the folder is missing too gives 3 through WindowsErrorForPath.
int WindowsErrorFromErrno(int err);

// As WindowsErrorFromErrno, but ENOENT becomes 3 (path not found) when the
// folder that should hold `hostPath` does not exist, as Windows tells the two apart.
int WindowsErrorForPath(int err, const char* hostPath);

}  // namespace kavlen
