#pragma once
// The English interface for a test: the given string library copied as both
// libraries into the program directory (a temporary one when none is set),
// both loaded, the language switched to English; all undone when the object
// goes.

#include <QWidget>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/ui_language.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"
#include "ui/screen/widget_scale.h"

namespace kavlen::testing {

class EnglishInterface {
public:
    explicit EnglishInterface(const char* library) : saved_(ProgramDirectory) {
        if (ProgramDirectory.empty()) ProgramDirectory = dir_.Path() + "/";
        for (const char* name : {kBaseStringsFile, kProgStringsFile}) {
            copied_.push_back(HostPath(ProgramDirectory + name));
            std::filesystem::copy_file(library, copied_.back(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        UILanguage = 1;
        LoadBaseStrings();
        LoadProgStrings();
    }
    ~EnglishInterface() {
        FreeBaseStrings();
        FreeProgStrings();
        UILanguage = 0;
        std::error_code ignored;
        for (const std::string& file : copied_) std::filesystem::remove(file, ignored);
        ProgramDirectory = saved_;
    }
    EnglishInterface(const EnglishInterface&) = delete;
    EnglishInterface& operator=(const EnglishInterface&) = delete;

private:
    TempDir dir_;
    std::string saved_;
    std::vector<std::string> copied_;
};

// The layout faults (ui/screen/widget_scale.h) of the texts that came from the test
// library ("StrLang ..."): what the English texts cut off or push out.
inline std::vector<std::string> EnglishLayoutFaults(const QWidget* window) {
    std::vector<std::string> faults;
    for (const std::string& fault : LayoutFaults(window))
        if (fault.find("StrLang") != std::string::npos) faults.push_back(fault);
    return faults;
}

}  // namespace kavlen::testing
