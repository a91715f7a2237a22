#include "base/base_object.h"

#include "base/files/dos_stream.h"

namespace kavlen {

void TBaseObject::Store(TDOSStream& stream) const {
    stream.WriteInt16(ObjectWord);
}

void TBaseObject::Load(TDOSStream& stream) {
    ObjectWord = stream.ReadInt16();
}

}  // namespace kavlen
