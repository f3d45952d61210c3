/*
 * Turns a text table into the element classes of a document family. The constructor splits the
 * table into lines and words, collects members and attributes per class, then builds shapes that
 * point into those collections and finally checks that each class a member names exists. Names are
 * copied into words_, so the table's text need not outlive the constructor. Afterwards the lookups
 * only read.
 */
#include "shared/soap/ElementSchema.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "core/Exception.h"

namespace lh {

namespace {

// Kind words are matched exactly, including case; a word not listed here makes the line malformed.
constexpr std::pair<std::string_view, MemberKind> kKinds[] = {
    {"text", MemberKind::Text},         {"trimmed", MemberKind::TrimmedText},
    {"integer", MemberKind::Integer},   {"boolean", MemberKind::Boolean},
    {"decimal", MemberKind::Decimal},   {"money", MemberKind::Money},
    {"dateTime", MemberKind::DateTime}, {"cdata", MemberKind::CData},
    {"bytes", MemberKind::Bytes},       {"element", MemberKind::Element},
    {"array", MemberKind::Array},       {"textArray", MemberKind::TextArray},
};

// The views point into the line passed in, so they last only as long as its text.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) return words;
        // At the last word find_first_of gives npos, which min turns into the line's end.
        const size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

}  // namespace

ElementSchema::ElementSchema(std::string_view table, bool parentsMembers,
                             std::string (*globalTypesNamespace)(),
                             std::string (*attributeValue)(std::string_view))
    : parentsMembers_(parentsMembers),
      globalTypesNamespace_(globalTypesNamespace),
      attributeValue_(attributeValue) {
    read(table);
}

ElementSchema::~ElementSchema() = default;

const char* ElementSchema::keep(std::string_view word) {
    // Shapes need NUL-terminated names, which a slice of the table is not. Appending to a deque
    // leaves its existing strings in place, so earlier pointers stay valid; a vector could move
    // short strings together with their characters.
    return words_.emplace_back(word).c_str();
}

void ElementSchema::read(std::string_view table) {
    struct Class {
        const char* name;
        bool attributeForm = false;
        bool globalTypes = false;
    };
    std::vector<Class> classes;
    for (size_t start = 0; start < table.size();) {
        const size_t end = std::min(table.find('\n', start), table.size());
        const std::string_view line = table.substr(start, end - start);
        // A last line without a newline has end equal to the table's size, so start passes it and
        // the loop stops.
        start = end + 1;
        const std::vector<std::string_view> words = wordsOf(line);
        // Looks at the first word rather than the first character, so indented '#' lines are
        // skipped too. Past this test the line is known not to be empty, which line.front() below
        // needs.
        if (words.empty() || words[0].front() == '#') continue;
        const auto bad = [] { return Error("An element table holds a malformed line"); };
        if (line.front() != ' ' && line.front() != '\t') {
            Class c{keep(words[0])};
            for (size_t i = 1; i < words.size(); ++i) {
                if (words[i] == "attributeForm")
                    c.attributeForm = true;
                else if (words[i] == "global")
                    c.globalTypes = true;
                else
                    throw bad();
            }
            // The three vectors grow together, so index i means the same class in each and back()
            // is the class being read.
            classes.push_back(c);
            members_.emplace_back();
            attributes_.emplace_back();
            continue;
        }
        if (classes.empty() || words.size() < 2) throw bad();
        if (words[0] == "attribute") {
            const size_t equals = words[1].find('=');
            // Splits at the first '=': "attribute a=b=c" gives name "a" and value "b=c". A value
            // may be empty but cannot contain blanks, since those would make a third word.
            if (words.size() != 2 || equals == std::string_view::npos) throw bad();
            attributes_.back().push_back(keep(words[1].substr(0, equals)));
            attributes_.back().push_back(keep(words[1].substr(equals + 1)));
            continue;
        }
        const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                       [&](const auto& k) { return k.first == words[0]; });
        if (kind == std::end(kKinds)) throw bad();
        // Flags not given on the line keep the defaults of SchemaMember.
        SchemaMember m{kind->second, keep(words[1])};
        size_t next = 2;
        if (m.kind == MemberKind::Element || m.kind == MemberKind::Array) {
            // A class name is capitalised; flags are not.
            const bool classGiven = next < words.size() &&
                                    std::isupper(static_cast<unsigned char>(words[next][0]));
            m.itemClass = classGiven ? keep(words[next++]) : m.element;
        }
        for (; next < words.size(); ++next) {
            const std::string_view flag = words[next];
            if (flag == "attr")
                m.attribute = true;
            else if (flag == "wrapped")
                m.unwrapped = false;
            else if (flag == "keep")
                m.keepNamespace = true;
            else if (flag == "unset")
                m.startsUnset = true;
            else if (flag == "global")
                m.globalTypes = true;
            else if (flag.starts_with("named="))
                m.memberName = keep(flag.substr(6));
            else if (flag.starts_with("items="))
                m.itemName = keep(flag.substr(6));
            else
                throw bad();
        }
        members_.back().push_back(m);
    }
    // The shapes point into members_ and attributes_, which no longer grow.
    for (size_t i = 0; i < classes.size(); ++i)
        shapes_.push_back({classes[i].name, members_[i], classes[i].attributeForm,
                           attributes_[i], classes[i].globalTypes});
    // Called only for its throw on an unknown name. It waits until all shapes exist, so a member
    // may name a class declared further down, or its own.
    for (const ElementShape& s : shapes_)
        for (const SchemaMember& m : s.members)
            if (m.itemClass) shape(m.itemClass);
}

std::string ElementSchema::attributeValue(std::string_view declared) const {
    return attributeValue_ ? attributeValue_(declared) : std::string(declared);
}

const ElementShape& ElementSchema::shape(std::string_view name) const {
    // Searches in table order, so the first class of a given name is the one found.
    for (const ElementShape& s : shapes_)
        if (name == s.name) return s;
    throw Error("Unknown element class");
}

}  // namespace lh
