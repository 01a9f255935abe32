#pragma once
// KContent: a rich-text object. SetMarkup parses a markup text into blocks:
// text lines of runs ("<b>", "<i>", "<alpha value=N>" change the runs that
// follow until their closing tag; "<p>" and a line feed start a new line),
// "<hline>", "<rectangle width=W height=H>", "<indicator value=V>",
// "<img icon=name>" and tables ("<tr>" rows of "<td width=N%>" cells).
// "<cred>" and "<cgreen>" colour the runs they enclose, "<l1>" makes them a
// heading on lines of their own. "<tagset name=N>" followed by tags and
// "</tagset>" defines the tag N: "<N>" opens those tags, "</N>" closes them
// again. Tags it does not know are skipped.
//
// Besides its blocks a content knows the tag sets defined for it and keeps
// its parser's state. A clone (Clone) is a plain container with copies of
// the blocks: tag sets and parser state stay with the original.
#include "gui/controls/KControlTagSlots.h"
#include "gui/controls/richtext/KContentBlocks.h"
#include "io/xml/KXmlNode.h"

#include <array>
#include <cstdint>
#include <vector>

// One tag of a tag set: its name, its attributes and an object it may own.
class KContentTagEntry {
public:
    explicit KContentTagEntry(const KString& tagName) : name(tagName), attributes(tagName) {}
    ~KContentTagEntry();
    KContentTagEntry(const KContentTagEntry&) = delete;
    KContentTagEntry& operator=(const KContentTagEntry&) = delete;

    KString name;
    KXmlNode attributes;  // the tag's attributes
    KTagKind objectKind = KTagKind::None;
    KTagObject* object = nullptr;  // deleted with the entry when Owned
};

// A named set of tags.
class KContentElement {
public:
    explicit KContentElement(const KString& elementName) : name(elementName) {}
    KString name;
    KObjectArray<KContentTagEntry> entries;
};

// The tag sets of a content. Clear with detach forgets the elements (their
// owner is someone else); without, it deletes them with their entries.
class KContentElementList : public KObjectArray<KContentElement> {
public:
    ~KContentElementList() { this->Clear(false, true); }
    KContentElement* Find(const KString& name) const;
};

// What the parser reports to (the markup parser's handler interface).
class KContentParserHandler {
public:
    virtual ~KContentParserHandler() = default;
    virtual void OnText(const KString& text) = 0;
    virtual void OnTag(const KString& name, const KXmlNode& attributes, bool closing) = 0;
};

class KContent : public KContentBase, public KContentParserHandler {
public:
    KContent() = default;
    ~KContent() override;
    KContent(const KContent&) = delete;
    KContent& operator=(const KContent&) = delete;

    // Clears the content and parses the markup into it.
    void SetMarkup(const KString& markup);

    KContentElementList& TagSets() { return tagSets_; }
    // Adds a tag set (owned); answers it.
    KContentElement* DefineTagSet(const KString& name);

    void OnText(const KString& text) override;
    void OnTag(const KString& name, const KXmlNode& attributes, bool closing) override;

private:
    struct NamedStyle {
        KString name;
        KString font;
        KString colour;
        int32_t index = -1;
    };
    void ResetParser();
    KContentTextLine& CurrentLine();
    KContentBase& CurrentContainer();

    std::array<NamedStyle, 16> styles_;
    KContentElementList tagSets_;
    // Stacks of the open tags' run attributes.
    std::vector<uint8_t> boldStack_;
    std::vector<uint8_t> italicStack_;
    std::vector<uint8_t> alphaStack_;
    std::vector<uint32_t> colourStack_;
    std::vector<int32_t> fontStack_;
    KContentElement* capturing_ = nullptr;  // the tag set being defined
    std::vector<KContentTableRow*> openRows_;
    KContentBase* container_ = nullptr;      // not owned
    KContentTextLine* paragraph_ = nullptr;  // not owned
};

// Parses markup text, reporting text pieces and tags to the handler.
// Entities "&lt;", "&gt;", "&amp;", "&quot;", "&apos;" become their characters.
void ParseContentMarkup(const KString& markup, KContentParserHandler& handler);
