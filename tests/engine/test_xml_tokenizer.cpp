// The lenient streaming tokenizer: part kinds, attributes, white space before references,
// bare ampersands, and the same parts whatever the chunk boundaries.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/XmlTokenizer.h"

using namespace fscope;

namespace {

// One token as the tests see it. The defaulted == compares all four fields, and attributes stays
// empty unless PartsOf was asked to fill it.
struct Part {
    TXmlPart kind;
    std::string name;
    std::string content;
    std::string attributes = "";  // the Name and Type attributes, when a test looks at them
    bool operator==(const Part&) const = default;
};

// Name is whatever the tokenizer reports as current, so Content, CData and EndTag parts carry the
// name of the tag last opened or closed. With attributes on, a tag that has neither Name nor Type
// records just "|".
std::vector<Part> PartsOf(TXmlTokenizer& t, bool withAttributes = false) {
    std::vector<Part> parts;
    while (t.Next()) {
        parts.push_back({t.Kind(), std::string(t.Name()), std::string(t.Content())});
        const bool tag = t.Kind() == TXmlPart::StartTag || t.Kind() == TXmlPart::EmptyTag;
        if (withAttributes && tag)
            parts.back().attributes =
                std::string(t.Attribute("Name")) + "|" + std::string(t.Attribute("Type"));
    }
    return parts;
}

// A source that hands out `step` bytes per call, to move every boundary through the parts.
TXmlTokenizer Trickle(const std::string& text, size_t step, size_t maxPart = 1 << 20) {
    // The position lives behind a shared pointer, so every copy of the callable advances one
    // shared count.
    auto at = std::make_shared<size_t>(0);
    return TXmlTokenizer(
        [text, step, at](char* buffer, size_t size) {
            // Takes the smallest of the room offered, the step and what is left; once the text is
            // used up, the call returns 0.
            size_t n = std::min({size, step, text.size() - *at});
            std::memcpy(buffer, text.data() + *at, n);
            *at += n;
            return n;
        },
        maxPart);
}

// The sample holds one of every part kind. It also has a doctype whose internal subset contains
// '>', a comment containing '>', runs of white space inside content, a single-quoted value with
// references, and CDATA holding markup that must stay undecoded.
const std::string kSample =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!DOCTYPE r [<!ENTITY x \"y\">]>"
    "<!-- a > comment --><?pi data?><Root>\r\n<Drive>  /a \t\r\n b/  </Drive>"
    "<File Name='q&amp;&#9;x' Type=\"a\tb\"><Attr>32</Attr><![CDATA[ raw <&amp; ]]>"
    "<Empty/><Folder Name=\"x\"/></Root>";

}  // namespace

TEST(XmlTokenizer, YieldsEveryPartKindWithCurrentName) {
    TXmlTokenizer t = TXmlTokenizer::FromText(kSample);
    // CData after </Attr> still names Attr, and File is never closed yet raises no error. The
    // Drive content loses its outer space and has each inner run collapsed to one space.
    const std::vector<Part> expected = {
        {TXmlPart::Declaration, "", ""},
        {TXmlPart::DocType, "", ""},
        {TXmlPart::Comment, "", ""},
        {TXmlPart::Instruction, "", ""},
        {TXmlPart::StartTag, "Root", ""},
        {TXmlPart::StartTag, "Drive", ""},
        {TXmlPart::Content, "Drive", "/a b/"},
        {TXmlPart::EndTag, "Drive", ""},
        {TXmlPart::StartTag, "File", ""},
        {TXmlPart::StartTag, "Attr", ""},
        {TXmlPart::Content, "Attr", "32"},
        {TXmlPart::EndTag, "Attr", ""},
        {TXmlPart::CData, "Attr", " raw <&amp; "},
        {TXmlPart::EmptyTag, "Empty", ""},
        {TXmlPart::EmptyTag, "Folder", ""},
        {TXmlPart::EndTag, "Root", ""},
    };
    EXPECT_EQ(PartsOf(t), expected);
}

TEST(XmlTokenizer, SameManyPartsWhateverTheChunkSize) {
    TXmlTokenizer whole = TXmlTokenizer::FromText(kSample);
    const auto expected = PartsOf(whole);
    // Step 1 splits every tag and reference across calls, and each of the other steps puts
    // boundaries at yet other offsets.
    for (size_t step : {1, 2, 3, 7, 64}) {
        TXmlTokenizer t = Trickle(kSample, step);
        EXPECT_EQ(PartsOf(t), expected) << "step " << step;
    }
}

// Every buffer size puts a buffer end at every byte of the document, literal '<' included: the
// parts never depend on it.
TEST(XmlTokenizer, SamePartsWhateverTheBufferSize) {
    // The additions put a literal '<' inside content, inside both quote styles, before another
    // '<', after an unquoted value, and as the last byte of the document.
    const std::string document =
        kSample +
        "<Drive>/a < b/ <</Drive><File Name=\"x<y\" Type='1 <\t2'/>text <\r\n<<Folder "
        "Name=v>a<  b<!-- c --><![CDATA[<]]>last <";
    TXmlTokenizer whole = TXmlTokenizer::FromText(document);
    const std::vector<Part> expected = PartsOf(whole, true);
    // Index 17 is the first Drive content after kSample's 16 parts, and its '<' characters are
    // kept as text.
    ASSERT_EQ(expected[17], (Part{TXmlPart::Content, "Drive", "/a < b/ <", ""}));
    for (size_t size = 1; size <= document.size(); ++size) {
        // The second argument is the buffer size; every value from 1 byte up to the whole document
        // is tried.
        TXmlTokenizer t = TXmlTokenizer::FromText(document, size);
        EXPECT_EQ(PartsOf(t, true), expected) << "buffer of " << size << " bytes";
    }
}

TEST(XmlTokenizer, AttributesNormaliseLiteralWhiteSpaceThenDecode) {
    TXmlTokenizer t = TXmlTokenizer::FromText(
        "<File Name=\"a\tb&#9;c&#13;&#10;\" Type='x \"q\" y' Bare=v Flag Amp=\"R&D &amp;amp; &#xZ; "
        "&#65;&#x42;&lt;&gt;&quot;&apos;&unknown; &\"/>");
    ASSERT_TRUE(t.Next());
    EXPECT_EQ(t.Kind(), TXmlPart::EmptyTag);
    EXPECT_TRUE(t.HasAttributes());
    // A literal tab becomes a space while &#9; becomes a tab: white space is normalised before
    // references are decoded, so decoded characters are never collapsed.
    EXPECT_EQ(t.Attribute("Name"), "a b\tc\r\n");
    EXPECT_EQ(t.Attribute("Type"), "x \"q\" y");
    EXPECT_EQ(t.Attribute("Bare"), "v");
    EXPECT_EQ(t.Attribute("Flag"), "");
    // Each reference is decoded once, so &amp;amp; leaves &amp;. Malformed or unknown references
    // and a lone & are kept as written.
    EXPECT_EQ(t.Attribute("Amp"), "R&D &amp; &#xZ; AB<>\"'&unknown; &");
    EXPECT_EQ(t.Attribute("Missing"), "");
    EXPECT_EQ(t.Attribute("name"), "") << "names are case-sensitive";
}

// Values are checked for bytes to normalise or decode several bytes at a time: one such byte at
// every position of a value, next to bytes that only look alike, must still be found.
TEST(XmlTokenizer, EveryWhiteSpaceOrReferenceIsFoundWhereverItSitsInAValue) {
    const std::string filler = "ab\x0e\x1f\xc3\xa9%'\x7f\x80\xff-0123456789xyz";  // none to change
    struct Case {
        std::string raw, decoded;
    };
    // CR and LF each become one space on their own. Nothing in the filler is altered, so any other
    // change shows up.
    const Case cases[] = {{"\t", " "}, {"\r", " "}, {"\n", " "}, {"&amp;", "&"}, {"&#9;", "\t"}};
    for (const Case& c : cases) {
        // Positions run from 0 to the filler's length inclusive, so the byte is tried first, last
        // and everywhere between. w checks that an untouched neighbouring value stays byte for
        // byte.
        for (size_t at = 0; at <= filler.size(); ++at) {
            const std::string value = filler.substr(0, at) + c.raw + filler.substr(at);
            TXmlTokenizer t =
                TXmlTokenizer::FromText("<a v=\"" + value + "\" w=\"" + filler + "\"/>");
            ASSERT_TRUE(t.Next());
            EXPECT_EQ(t.Attribute("v"), filler.substr(0, at) + c.decoded + filler.substr(at))
                << "at " << at;
            EXPECT_EQ(t.Attribute("w"), filler);
        }
    }
}

TEST(XmlTokenizer, ContentIsTrimmedAndCollapsedButReferencedSpacesSurvive) {
    TXmlTokenizer t = TXmlTokenizer::FromText(
        "<a>\r\n  \t </a><b> x \t y </b><c>&#32;&#32;p&#32;&#32;q&#9;</c><d>1 < 2 &amp; 3</d>");
    std::vector<std::string> contents;
    while (t.Next())
        if (t.Kind() == TXmlPart::Content) contents.emplace_back(t.Content());
    // <a> holds only white space and yields no Content part, which is why four elements give three
    // strings. Referenced spaces and the tab escape trimming and collapsing.
    EXPECT_EQ(contents, (std::vector<std::string>{"x y", "  p  q\t", "1 < 2 & 3"}));
}

TEST(XmlTokenizer, NonAsciiReferencesAndBytesPassThrough) {
    TXmlTokenizer t = TXmlTokenizer::FromText("<a N=\"\xC3\xA9&#233;&#x20AC;\xFF\"/>");
    ASSERT_TRUE(t.Next());
    // &#233; turns into the single byte E9 while &#x20AC; turns into its three UTF-8 bytes; the
    // raw bytes around them are copied unchanged.
    EXPECT_EQ(t.Attribute("N"), "\xC3\xA9\xE9\xE2\x82\xAC\xFF");
}

TEST(XmlTokenizer, BrokenDocumentsRaiseClearErrors) {
    // Each text stops inside an attribute value, a comment, a CDATA section or a tag, and each
    // must throw EXmlError saying where it ended.
    for (const char* text :
         {"<Root><File Name=\"abc", "<Root><!-- open", "<![CDATA[ x", "<Root><File Name=\"a\" "}) {
        TXmlTokenizer t = TXmlTokenizer::FromText(text);
        try {
            while (t.Next()) {
            }
            ADD_FAILURE() << "no error for " << text;
        } catch (const EXmlError& e) {
            EXPECT_NE(std::string(e.what()).find("ends inside"), std::string::npos) << e.what();
        }
    }
}

TEST(XmlTokenizer, APartLongerThanTheLimitIsRefusedNotBuffered) {
    const std::string text = "<File Name=\"" + std::string(3 << 20, 'n') + "\"/>";
    // A 3 MiB name against a 1 MiB limit, fed 64 KiB at a time, must make the first Next throw.
    TXmlTokenizer t = Trickle(text, 1 << 16, 1 << 20);
    EXPECT_THROW(t.Next(), EXmlError);
    // Content and tags below the limit are fine, even when they span many chunks.
    const std::string big = "<a>" + std::string(900000, 'x') + "</a>";
    TXmlTokenizer ok = Trickle(big, 4096, 1 << 20);
    // The first Next yields <a>, and the second yields its 900000-byte content, gathered from
    // about 220 chunks of 4096 bytes.
    ASSERT_TRUE(ok.Next());
    ASSERT_TRUE(ok.Next());
    EXPECT_EQ(ok.Content().size(), 900000u);
}

TEST(XmlTokenizer, SourceErrorsReachTheCaller) {
    // An exception thrown by the source comes out of Next as a std::runtime_error.
    TXmlTokenizer t([](char*, size_t) -> size_t { throw std::runtime_error("disk gone"); });
    EXPECT_THROW(t.Next(), std::runtime_error);
}
