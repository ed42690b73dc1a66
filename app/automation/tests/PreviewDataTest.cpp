// The bibliography object's GetPreviewData: the style's sample reference as the RTF bytes
// of a memory file, or false with nothing in the out argument when the style cannot be
// rendered.
#include <gtest/gtest.h>

#include "CitationObjects.h"
#include "Dispatch.h"
#include "IBase.h"
#include "WTTransport.h"

namespace {

using vlcom::Variant;

struct PreviewCase {
    std::string path;
    bool rendered;
};

TEST(PreviewData, TheStylesSampleComesAsRtfBytes) {
    const PreviewCase cases[] = {
        {std::string(VL_SHIPPED_STYLES) + "/Author-Date.os", true},
        {std::string(VL_SHIPPED_STYLES) + "/Numbered Alphabetical.os", true},
        {std::string(VL_SHIPPED_STYLES) + "/No Such Style.os", false},
        {std::string(VL_SHIPPED_STYLES) + "/*.os", false},
        {std::string(VL_SHIPPED_STYLES), false},
    };
    for (const PreviewCase &c : cases) {
        SCOPED_TRACE(c.path);
        auto *object = new CBaseObject<CPNRTGenerateBibliography>();
        vlcom::CDispatchDriver driver(static_cast<vlcom::IDispatch *>(object));
        Variant data;
        const Variant result = driver.Call("GetPreviewData", {Variant::Str(c.path), Variant::ByRef(&data)});
        EXPECT_EQ(result.Deref().GetBool(), c.rendered);
        if (!c.rendered) {
            EXPECT_NE(data.Deref().Type(), vlcom::VT_ARRAY | vlcom::VT_UI1) << "nothing handed out";
            continue;
        }
        const std::string rtf = VariantToBytes(data);
        EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf.substr(0, 40);
        EXPECT_GT(rtf.size(), 40u);
    }
}

} // namespace
