// The GPS position taken out of an XMP packet, and packets that cannot be
// read well enough to be sure of it.
#include "imaging/XmpGps.h"

#include <gtest/gtest.h>

#include <string>

namespace imaging {
namespace {

// Lets the tests work with strings where the filter takes and gives bytes. None means that the
// filter refused the packet, which is not the same as an empty result.
std::optional<std::string> Filtered(const std::string& xmp)
{
    const auto out = XmpWithoutGps(std::vector<std::uint8_t>(xmp.begin(), xmp.end()));
    if (!out)
        return std::nullopt;
    return std::string(out->begin(), out->end());
}

// Opens the elements that kTail closes. It declares the prefixes x and rdf but not exif, so each
// case has to declare the namespaces it uses.
const std::string kHead = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                          " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
// The 40 blanks are padding before the packet's end. As the expected output ends in the same
// kTail, the padding must come through at its old length, whatever was taken out.
const std::string kTail = " </rdf:RDF>\n</x:xmpmeta>\n" + std::string(40, ' ') + "\n<?xpacket end=\"w\"?>";

// Holds only what stands between kHead and kTail. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct XmpCase {
    const char* name;
    std::string in;
    std::string out;
};

// GoogleTest finds this by the type's namespace. Without it, a failure would show the struct as
// raw bytes.
void PrintTo(const XmpCase& c, std::ostream* os) { *os << c.name; }

class XmpGpsTest : public testing::TestWithParam<XmpCase> {};

TEST_P(XmpGpsTest, TakesOutEveryGpsPropertyAndKeepsTheRest)
{
    const auto out = Filtered(kHead + GetParam().in + kTail);
    // Has to stop the test, since the next line dereferences the result.
    ASSERT_TRUE(out);
    // Compares the full text, so blanks and line breaks count as much as the properties.
    EXPECT_EQ(*out, kHead + GetParam().out + kTail);
    // Both sides are optionals, so a second pass that refuses the filter's own output fails here
    // too.
    EXPECT_EQ(Filtered(*out), out) << "a second pass changes nothing";
}

// An attribute goes together with the blanks before it: in "attributes" the line break and four
// spaces before GPSLatitude vanish with it. An element goes with all its content, such as the x:y
// inside GPSTimeStamp, but the text around it stays, which leaves lines of three blanks in
// "elements". In "defaultNamespace" the GPSLatitude element goes while the attribute GPSx stays,
// because in XML a default namespace does not apply to attributes without a prefix.
INSTANTIATE_TEST_SUITE_P(
    Forms, XmpGpsTest,
    testing::Values(
        XmpCase{"attributes",
                "  <rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
                "    exif:GPSLatitude=\"48,51.402N\" exif:PixelXDimension=\"1920\"\n"
                "    exif:GPSLongitude='2,17.67E'/>\n",
                "  <rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\""
                " exif:PixelXDimension=\"1920\"/>\n"},
        XmpCase{"elements",
                "  <rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\">\n"
                "   <exif:GPSLatitude>48,51.402N</exif:GPSLatitude>\n"
                "   <exif:DateTimeOriginal>2024-05-01T10:00:00</exif:DateTimeOriginal>\n"
                "   <exif:GPSVersionID>2.3.0.0</exif:GPSVersionID><exif:GPSAltitude/>\n"
                "   <exif:GPSTimeStamp rdf:parseType=\"Resource\"><x:y>1</x:y><exif:GPSAltitude/></exif:GPSTimeStamp>\n"
                "  </rdf:Description>\n",
                "  <rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\">\n"
                "   \n"
                "   <exif:DateTimeOriginal>2024-05-01T10:00:00</exif:DateTimeOriginal>\n"
                "   \n"
                "   \n"
                "  </rdf:Description>\n"},
        // The prefix is the packet's choice; the namespace decides.
        XmpCase{"otherPrefixes",
                "  <rdf:Description xmlns:e=\"http://ns.adobe.com/exif/1.0/\" xmlns:ex=\"http://cipa.jp/exif/1.0/\""
                " xmlns:exif=\"http://example.com/not-exif/\" e:GPSLatitude=\"1\" ex:GPSHPositioningError=\"2\""
                " exif:GPSLatitude=\"kept\"><e:GPSLongitude>3</e:GPSLongitude></rdf:Description>\n",
                "  <rdf:Description xmlns:e=\"http://ns.adobe.com/exif/1.0/\" xmlns:ex=\"http://cipa.jp/exif/1.0/\""
                " xmlns:exif=\"http://example.com/not-exif/\" exif:GPSLatitude=\"kept\"></rdf:Description>\n"},
        // A position inside a structure of another schema goes too.
        XmpCase{"nested",
                "  <rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
                "xmlns:I=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\">\n"
                "   <I:LocationShown><rdf:Bag><rdf:li exif:GPSLatitude=\"1\" "
                "I:City=\"Paris\"/></rdf:Bag></I:LocationShown>\n"
                "  </rdf:Description>\n",
                "  <rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
                "xmlns:I=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\">\n"
                "   <I:LocationShown><rdf:Bag><rdf:li I:City=\"Paris\"/></rdf:Bag></I:LocationShown>\n"
                "  </rdf:Description>\n"},
        // A declaration holds inside its element only; comments, CDATA
        // and odd values are kept as they are.
        XmpCase{"scopes",
                "  <a:x xmlns:a=\"http://ns.adobe.com/exif/1.0/\" a:GPSA=\"1\"/>"
                "<b:x a:GPSB=\"2\" b:v=\"a > b\" xmlns:b=\"u\"><!-- <exif:GPSLatitude> --><![CDATA[<a:GPS>]]></b:x>\n",
                "  <a:x xmlns:a=\"http://ns.adobe.com/exif/1.0/\"/>"
                "<b:x a:GPSB=\"2\" b:v=\"a > b\" xmlns:b=\"u\"><!-- <exif:GPSLatitude> --><![CDATA[<a:GPS>]]></b:x>\n"},
        XmpCase{"defaultNamespace",
                "  <GPSLatitude xmlns=\"http://ns.adobe.com/exif/1.0/\">1</GPSLatitude><Other "
                "xmlns=\"http://ns.adobe.com/exif/1.0/\" GPSx=\"1\"/>\n",
                "  <Other xmlns=\"http://ns.adobe.com/exif/1.0/\" GPSx=\"1\"/>\n"},
        XmpCase{"nothingToTake", "  <rdf:Description rdf:about=\"\"/>\n", "  <rdf:Description rdf:about=\"\"/>\n"}),
    [](const testing::TestParamInfo<XmpCase>& info) { return std::string(info.param.name); });

// The fragments are passed without kHead and kTail, so each is refused for its own flaw. Several
// hold no GPS property at all: malformed markup is enough for a refusal.
TEST(XmpGps, APacketItCannotBeSureOfIsRefused)
{
    // The leading blank separates it from the element name it is appended to. There is none at the
    // end, which the "no blank between" case depends on.
    const std::string exif = " xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"";
    for (const std::string& bad : std::vector<std::string>{
             "<a" + exif + " exif:GPSLatitude=\"1\"",                      // unclosed tag
             "<a" + exif + "><exif:GPSLatitude>1</exif:GPSLongitude></a>", // mismatched
             "<a" + exif + "><b>",                                         // unclosed element
             "</a>",                                                       // closes nothing
             "<!DOCTYPE a [<!ENTITY e \"x\">]><a/>",                       // a document type
             "<a" + exif + " exif:GPSLatitude=\"1>",                       // unclosed value
             "<a" + exif + " exif:GPSLatitude=1/>",                        // unquoted value
             "<a" + exif + "exif:GPSLatitude=\"1\"/>",                     // no blank between
             "<a b=\"<\"/>",                                               // "<" in a value
             "<a><!-- never closed </a>",
             "< a/>",
         }) {
        // All fragments share one expectation, so the trace is what tells which of them failed.
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Filtered(bad));
    }
}

// A cut may be refused or filtered. What must not happen is that a result comes back with part of
// a position still in it.
TEST(XmpGps, EveryCutOfAPacketIsSafe)
{
    // Carries one position as an attribute and one as an element, so cuts fall inside both forms.
    // "GPS" occurs nowhere else in it, so finding it in a result means something was left over.
    const std::string whole = kHead +
        "  <rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:GPSLatitude=\"1\">"
        "<exif:GPSLongitude>2</exif:GPSLongitude></rdf:Description>\n" +
        kTail;
    // Runs from the empty packet to the complete one, both included, and cuts at bytes, so also
    // inside the three-byte mark in kHead.
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        const auto out = Filtered(whole.substr(0, size));
        if (out) {
            EXPECT_EQ(out->find("GPS"), std::string::npos) << size;
        }
    }
}

} // namespace
} // namespace imaging
