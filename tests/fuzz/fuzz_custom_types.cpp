// The custom types reader and the file-name masks on any file content: the list reads back from
// its own file text, a file with a NUL byte is refused with a message and changes nothing, and
// every mask compiles or fails cleanly; a mask without wildcards matches its own text.
#include "FuzzSupport.h"
#include "common/CustomTypes.h"
#include "engine/TextHelpers.h"
#include "platform/Utf8.h"

using namespace fscope;
using namespace fscope::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = ScratchFolder() + "filters.dat";
    WriteWholeFile(path, text);
    CustTypes() = {{"Kept", "*.k"}};
    try {
        ReadCustTypes(path);
        Require(text.find('\0') == std::string::npos, "a file with a NUL byte was read");
    } catch (const ECustTypesError&) {
        Require(CustTypes() == TCustTypeList{{"Kept", "*.k"}}, "a refused file changed the list");
        return 0;
    }
    const TCustTypeList list = CustTypes();
    Require(ParseCustTypes(CustTypesText(list)) == list, "the list reads back differently");

    for (const TCustTypeInfo& type : list) {
        for (const std::string& mask : SplitText(type.FMasks, " ")) {
            try {
                const TFileMask compiled(mask);
                compiled.Matches(type.FName);
                compiled.Matches(FoldCaseText(type.FName));
                if (mask.find_first_of("*?[") == std::string::npos)
                    Require(compiled.Matches(mask), "a plain mask does not match itself");
            } catch (const EMaskError&) {
            }
        }
    }
    FreeCustTypes();
    return 0;
}
