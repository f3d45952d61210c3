/*
 * Turns a registry script into a tree of roots, keys and values, then writes that tree into a
 * Registry or takes it out again. The parser splits the whole text into tokens, filling in the
 * %NAME% replacements on the way, and then reads them by recursive descent, with block and keyHere
 * calling each other for nested keys. A successful parse has to come first, since registerIn and
 * unregisterFrom only walk the roots it stored. Parsing stops at the first problem and names its
 * line, while both walks carry on past a failed operation and return the first bad status.
 */
#include "platform/RegistryScript.h"

#include <cctype>
#include <cstdlib>

#include "core/TextHelpers.h"

namespace lh {

namespace {

struct Token {
    std::string text;
    // Keeps quoted text apart from script words: '}' in quotes can be a name or a value, but a
    // bare } closes a block.
    bool quoted = false;
    int line = 0;
    bool is(const char* word) const { return !quoted && text == word; }
};

// Good for one run, as the tokens and the position are never reset. The reading methods share
// pos_: on success they leave it just past what they consumed, and on failure they return false
// with problem_ already set. It holds references to the text and the replacements, so both must
// outlive it.
class Parser {
public:
    Parser(const std::string& text, const RegistryScript::Replacements& replacements)
        : text_(text), replacements_(replacements) {}

    bool run(std::vector<RegistryScript::Root>& roots, std::string& error) {
        if (!tokenize()) return fail(error);
        while (pos_ < tokens_.size()) {
            RegistryScript::Root root;
            const Token& name = tokens_[pos_++];
            if (name.quoted || !rootNamed(name.text, root)) {
                problem("unknown root " + name.text, name.line);
                return fail(error);
            }
            // The null value list marks the root level, where block accepts keys but refuses val.
            if (!expect("{") || !block(nullptr, root.keys)) return fail(error);
            roots.push_back(std::move(root));
        }
        return true;
    }

private:
    bool fail(std::string& error) {
        error = problem_;
        return false;
    }
    void problem(const std::string& what, int line) {
        // The first problem wins, so a later message can't replace the one nearest the cause.
        if (problem_.empty()) problem_ = "line " + std::to_string(line) + ": " + what;
    }
    // When the tokens have run out, the line of the last one is reported, or 1 for a text without
    // tokens.
    int lineHere() const {
        if (pos_ < tokens_.size()) return tokens_[pos_].line;
        return tokens_.empty() ? 1 : tokens_.back().line;
    }

    static bool rootNamed(const std::string& word, RegistryScript::Root& root) {
        if (equalsIgnoringCase(word, "HKLM") || equalsIgnoringCase(word, "HKEY_LOCAL_MACHINE")) {
            root.root = RegRoot::LocalMachine;
        } else if (equalsIgnoringCase(word, "HKCU") ||
                   equalsIgnoringCase(word, "HKEY_CURRENT_USER")) {
            root.root = RegRoot::CurrentUser;
        } else if (equalsIgnoringCase(word, "HKCR") ||
                   equalsIgnoringCase(word, "HKEY_CLASSES_ROOT")) {
            root.root = RegRoot::LocalMachine;
            // Classes live in the machine hive below this path, so a key Foo under HKCR ends up at
            // Software\Classes\Foo. The other roots leave the path as it is.
            root.path = "Software\\Classes";
        } else {
            return false;
        }
        return true;
    }

    bool tokenize() {
        int line = 1;
        size_t i = 0;
        while (i < text_.size()) {
            const char c = text_[i];
            if (c == '\n') {
                ++line;
                ++i;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (c == '\'') {
                Token token{std::string(), true, line};
                ++i;
                for (;;) {
                    if (i >= text_.size()) {
                        problem("a text without its closing quote", token.line);
                        return false;
                    }
                    if (text_[i] == '\'') {
                        // A doubled quote stands for one quote inside the text: 'it''s' gives
                        // it's.
                        if (i + 1 < text_.size() && text_[i + 1] == '\'') {
                            token.text += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Quoted text may span lines. The count goes on for later tokens, while this
                    // token keeps the line it began on.
                    if (text_[i] == '\n') ++line;
                    token.text += text_[i++];
                }
                if (!replace(token)) return false;
                tokens_.push_back(std::move(token));
            } else {
                Token token{std::string(), false, line};
                // A bare word ends only at white space or a quote, so braces and = need white
                // space around them: "App {" gives two tokens, but "App{" is one word.
                while (i < text_.size() && !std::isspace(static_cast<unsigned char>(text_[i])) &&
                       text_[i] != '\'')
                    token.text += text_[i++];
                if (!replace(token)) return false;
                tokens_.push_back(std::move(token));
            }
        }
        return true;
    }

    // %NAME% becomes its value, once: what a value holds is never read as
    // script, so a path with quotes or braces stays a path.
    bool replace(Token& token) {
        // Built in a separate string so that inserted text is not scanned again: with X set to
        // 1%2, a%X%b becomes a1%2b. An empty name, written %%, gives a single percent sign.
        std::string out;
        const std::string& in = token.text;
        for (size_t i = 0; i < in.size(); ++i) {
            if (in[i] != '%') {
                out += in[i];
                continue;
            }
            const size_t end = in.find('%', i + 1);
            if (end == std::string::npos) {
                problem("a % without its closing %", token.line);
                return false;
            }
            const std::string name = in.substr(i + 1, end - i - 1);
            if (name.empty()) {
                out += '%';
            } else {
                auto it = replacements_.find(name);
                if (it == replacements_.end()) {
                    problem("nothing given for %" + name + "%", token.line);
                    return false;
                }
                out += it->second;
            }
            // Continues after the closing percent sign, once the loop has added one.
            i = end;
        }
        token.text = std::move(out);
        return true;
    }

    bool expect(const char* word) {
        if (pos_ < tokens_.size() && tokens_[pos_].is(word)) {
            ++pos_;
            return true;
        }
        problem(std::string("expected ") + word, lineHere());
        return false;
    }

    bool typedValue(RegistryScript::Value& value) {
        if (pos_ + 1 >= tokens_.size()) {
            problem("expected a type and a value", lineHere());
            return false;
        }
        const Token& type = tokens_[pos_];
        const Token& data = tokens_[pos_ + 1];
        if (type.is("s")) {
            if (!data.quoted) {
                problem("expected a text in quotes", data.line);
                return false;
            }
            value.type = RegType::String;
            value.text = data.text;
        } else if (type.is("d")) {
            char* end = nullptr;
            const std::string& digits = data.text;
            // Base 0 lets the prefix choose: 16, 0x10 and 020 all give sixteen.
            unsigned long long number = std::strtoull(digits.c_str(), &end, 0);
            // Empty text needs its own test because strtoull would give 0 with end at the
            // terminator. The minus test is needed because strtoull negates in unsigned
            // arithmetic, turning -18446744073709551615 into 1. Overflow returns the largest
            // value, which the range test rejects.
            if (digits.empty() || *end != '\0' || digits[0] == '-' || number > 0xFFFFFFFFull) {
                problem("not a number: " + digits, data.line);
                return false;
            }
            value.type = RegType::Dword;
            value.number = static_cast<uint32_t>(number);
        } else {
            problem("unknown value type " + type.text, type.line);
            return false;
        }
        pos_ += 2;
        return true;
    }

    // The caller must have checked that the index is within the tokens. Quoted braces and equals
    // signs don't count, so they can serve as names.
    bool isPunctuation(size_t at) const {
        const Token& t = tokens_[at];
        return t.is("{") || t.is("}") || t.is("=");
    }

    // The inside of a block up to its closing brace: values (not at a root)
    // and keys.
    bool block(std::vector<RegistryScript::Value>* values,
               std::vector<RegistryScript::Key>& children) {
        for (;;) {
            if (pos_ >= tokens_.size()) {
                problem("expected }", lineHere());
                return false;
            }
            const Token& token = tokens_[pos_];
            if (token.is("}")) {
                ++pos_;
                return true;
            }
            // Only the bare word starts a value; a key named val has to be written in quotes.
            if (token.is("val")) {
                if (values == nullptr) {
                    problem("a value outside a key", token.line);
                    return false;
                }
                ++pos_;
                if (pos_ >= tokens_.size() || isPunctuation(pos_)) {
                    problem("expected a value name", lineHere());
                    return false;
                }
                RegistryScript::Value value;
                value.name = tokens_[pos_++].text;
                if (!expect("=") || !typedValue(value)) return false;
                values->push_back(std::move(value));
                continue;
            }
            RegistryScript::Key key;
            if (!keyHere(key)) return false;
            children.push_back(std::move(key));
        }
    }

    // [NoRemove|ForceRemove] name [= type value] [{ ... }]
    bool keyHere(RegistryScript::Key& key) {
        // Needs a token at pos_, which block has checked before calling.
        const Token& token = tokens_[pos_];
        if (token.is("NoRemove") || token.is("ForceRemove")) {
            key.flag = token.is("NoRemove") ? RegistryScript::Key::kNoRemove
                                            : RegistryScript::Key::kForceRemove;
            ++pos_;
        }
        if (pos_ >= tokens_.size() || isPunctuation(pos_) || tokens_[pos_].is("val")) {
            problem("expected a key name", lineHere());
            return false;
        }
        key.name = tokens_[pos_].text;
        // Each key is one path level. A backslash would make createKey add parents that have no
        // entry in the tree, so unregistering would never visit them. Replacements are already
        // filled in here, so a name that gains a backslash from one is refused too.
        if (key.name.empty() || key.name.find('\\') != std::string::npos) {
            problem("not a key name: '" + key.name + "'", tokens_[pos_].line);
            return false;
        }
        ++pos_;
        if (pos_ < tokens_.size() && tokens_[pos_].is("=")) {
            ++pos_;
            // The name stays empty, which makes this the key's default value.
            RegistryScript::Value value;
            if (!typedValue(value)) return false;
            key.values.push_back(std::move(value));
        }
        if (pos_ < tokens_.size() && tokens_[pos_].is("{")) {
            ++pos_;
            if (!block(&key.values, key.children)) return false;
        }
        return true;
    }

    const std::string& text_;
    const RegistryScript::Replacements& replacements_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    std::string problem_;
};

// The empty parent is a root without a path of its own; joining it would put a backslash at the
// front.
std::string childPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "\\" + name;
}

// Remembers the first failure only, so later results, good or bad, don't hide it.
void keep(RegStatus& first, RegStatus status) {
    if (first == RegStatus::Ok && status != RegStatus::Ok) first = status;
}

RegStatus setValue(Registry& registry, RegRoot root, const std::string& path,
                   const RegistryScript::Value& value) {
    // typedValue produces only Dword and String, so whatever is not a number is text.
    if (value.type == RegType::Dword)
        return registry.setDword(root, path, value.name, value.number);
    return registry.setString(root, path, value.name, value.text);
}

void registerKey(Registry& registry, RegRoot root, const std::string& parent,
                 const RegistryScript::Key& key, RegStatus& first) {
    const std::string path = childPath(parent, key.name);
    // Clears whatever an earlier registration left below this key before it is written anew.
    // NotFound is the normal case the first time and is no failure.
    if (key.flag == RegistryScript::Key::kForceRemove) {
        RegStatus gone = registry.deleteKey(root, path);
        if (gone != RegStatus::NotFound) keep(first, gone);
    }
    // Created explicitly so that a key without values or children exists as well.
    keep(first, registry.createKey(root, path));
    for (const auto& value : key.values) keep(first, setValue(registry, root, path, value));
    for (const auto& child : key.children) registerKey(registry, root, path, child, first);
}

// Undoes registerKey from the leaves up, leaving what others have stored under the same keys. With
// Vendor { App { val V = s 'x' } }, V goes first, then the empty App, then Vendor if nothing else
// is in it.
void unregisterKey(Registry& registry, RegRoot root, const std::string& parent,
                   const RegistryScript::Key& key, RegStatus& first) {
    const std::string path = childPath(parent, key.name);
    RegStatus present = registry.openKey(root, path);
    // With the key gone, nothing below it can be left either.
    if (present == RegStatus::NotFound) return;
    if (present != RegStatus::Ok) {
        keep(first, present);
        return;
    }
    // Takes the whole subtree, including entries the script doesn't mention.
    if (key.flag == RegistryScript::Key::kForceRemove) {
        keep(first, registry.deleteKey(root, path));
        return;
    }
    // Children go before the emptiness test below, or a key holding only the script's own subkeys
    // would never count as empty.
    for (const auto& child : key.children) unregisterKey(registry, root, path, child, first);
    for (const auto& value : key.values) {
        RegStatus gone = registry.deleteValue(root, path, value.name);
        if (gone != RegStatus::NotFound) keep(first, gone);
    }
    // The key stays even when empty, though its listed children and values have been handled. Its
    // parents then stay too, unless one is marked ForceRemove, because they still hold a subkey.
    if (key.flag == RegistryScript::Key::kNoRemove) return;
    std::vector<std::string> subkeys, values;
    RegStatus listed = registry.subkeys(root, path, subkeys);
    if (listed == RegStatus::Ok) listed = registry.valueNames(root, path, values);
    if (listed != RegStatus::Ok) {
        keep(first, listed);
        return;
    }
    // A single foreign subkey or value is enough to keep the key.
    if (subkeys.empty() && values.empty()) {
        RegStatus gone = registry.deleteKey(root, path);
        if (gone != RegStatus::NotFound) keep(first, gone);
    }
}

}  // namespace

bool RegistryScript::parse(const std::string& text, const Replacements& replacements) {
    // Cleared before parsing, so a failed parse leaves no keys from an earlier script to register.
    // The new roots are collected locally and moved in only on success, so a half-read script is
    // never kept.
    roots_.clear();
    error_.clear();
    Parser parser(text, replacements);
    std::vector<Root> roots;
    if (!parser.run(roots, error_)) return false;
    roots_ = std::move(roots);
    return true;
}

// Nothing is rolled back: after a failure, the keys and values already written stay, and the rest
// are still attempted.
RegStatus RegistryScript::registerIn(Registry& registry) const {
    RegStatus first = RegStatus::Ok;
    for (const Root& root : roots_)
        for (const Key& key : root.keys) registerKey(registry, root.root, root.path, key, first);
    return first;
}

// Visits the roots and their keys in script order; the bottom-up order applies within each key.
RegStatus RegistryScript::unregisterFrom(Registry& registry) const {
    RegStatus first = RegStatus::Ok;
    for (const Root& root : roots_)
        for (const Key& key : root.keys) unregisterKey(registry, root.root, root.path, key, first);
    return first;
}

}  // namespace lh
