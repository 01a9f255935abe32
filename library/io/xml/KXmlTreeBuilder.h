#pragma once
// The event interface of the text scanner (KXmlNode::ParseXMLCore) and the
// handler that builds a KXmlNode tree from the events.
#include "core/text/strings/KString.h"
#include "io/xml/KXmlAttribute.h"

#include <cstdint>

class KXmlNode;

class KXmlParseHandler {
public:
    virtual ~KXmlParseHandler() = default;
    // An element opens (closing false; the handler may take the entries out
    // of the list) or closes (closing true). True ends the parse at once.
    virtual bool Element(const KString& name, KXmlAttributeList& attributes, bool closing) = 0;
    // A piece of character data. True ends the parse at once.
    virtual bool Text(const KString& text) = 0;
};

class KXmlTreeBuilder : public KXmlParseHandler {
public:
    explicit KXmlTreeBuilder(KXmlNode& root) : root_(&root) {}

    bool Element(const KString& name, KXmlAttributeList& attributes, bool closing) override;
    bool Text(const KString& text) override;

    // The open element (null before the root opens and after it closed).
    KXmlNode* Current() const { return current_; }
    bool RootClosed() const { return closed_; }

private:
    KXmlNode* root_;
    KXmlNode* current_ = nullptr;
    std::int32_t depth_ = 0;
    bool closed_ = false;
};
