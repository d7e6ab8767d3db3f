/*
 * Keeps a record of named, typed settings and converts it to and from XML through pugixml. The
 * active alternative of an entry's variant is its type, so setters, text parsing and loading check
 * against it before a value is replaced. declareFields fills entries_ once per class, from base to
 * derived, and the class number and position it stores decide the order in which getFieldNames and
 * getXMLDump list the entries. Text passes through parseValue on the way in and formatValue on the
 * way out. Failures with files or value texts become VelSettingsException, while wrong names or
 * types in calls throw standard exceptions.
 */
#include "framework/controller/VelSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "framework/FileTools.h"
#include "framework/TextTools.h"
#include "framework/controller/VelSettingsException.h"

namespace kestrion {

using TextTools::equalsIgnoreCase;

namespace {

constexpr const char* ROOT_ELEMENT = "SETTINGS";
constexpr const char* SETTING_ELEMENT = "SETTING";

std::string typeName(VelSettings::FieldType type) {
    return std::string(VelSettings::getTypeTag(type));
}

// A decimal number in the usual notations, plain or with exponent, with surrounding blanks
// allowed; also the forms "Infinity" and "NaN" that other writers produce, and a trailing
// d or f type suffix.
bool parseDouble(std::string_view text, double& out) {
    // The cast matters where char is signed: bytes of 0x80 and above would otherwise be negative
    // and count as blanks. Every code up to the space counts, tabs and line ends included.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // The sign is taken off here because from_chars accepts no leading plus. It is put back at the
    // end, so "-2.5" is read as 2.5 and then negated.
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text == "Infinity" || text == "NaN") {
        out = text == "NaN" ? std::numeric_limits<double>::quiet_NaN()
                            : std::numeric_limits<double>::infinity();
        if (negative) out = -out;
        return true;
    }
    // A suffix goes only when a digit stands before it: "1.5f" becomes "1.5", while "d" alone
    // stays and is refused below.
    if (!text.empty() && std::string_view("dDfF").find(text.back()) != std::string_view::npos &&
        text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[text.size() - 2]))) {
        text.remove_suffix(1);
    }
    // One sign was already removed, so another means a text such as "--5", which from_chars would
    // read as -5 and the negation below would turn into 5.
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12abc" stops after 12 and is refused, as is a number out of
    // range such as "1e999".
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (negative) out = -out;
    return true;
}

// Reads a VALUE text as the given type; false when it does not read.
bool parseValue(VelSettings::FieldType type, std::string_view text, VelSettings::Value& out) {
    switch (type) {
        case VelSettings::FieldType::INT: {
            int value = 0;
            // Settings files hold an int as an optional sign and digits, nothing else.
            if (!TextTools::parseInt(text, value)) return false;
            out = value;
            return true;
        }
        case VelSettings::FieldType::DOUBLE: {
            double value = 0;
            if (!parseDouble(text, value)) return false;
            out = value;
            return true;
        }
        case VelSettings::FieldType::BOOLEAN:
            // Never fails: "TRUE" gives true, and each other text, "yes" or an empty one included,
            // gives false.
            out = equalsIgnoreCase(text, "true");
            return true;
        case VelSettings::FieldType::TEXT:
            out = std::string(text);
            return true;
    }
    return false;
}

// The entry type a TYPE text names, compared without regard to case; false for other texts.
bool typeFromTag(std::string_view tag, VelSettings::FieldType& out) {
    // The tags themselves come from getTypeTag, so a new type must be added both there and to this
    // list to be recognised in a file.
    for (auto type : {VelSettings::FieldType::INT, VelSettings::FieldType::DOUBLE,
                      VelSettings::FieldType::BOOLEAN, VelSettings::FieldType::TEXT}) {
        if (equalsIgnoreCase(tag, VelSettings::getTypeTag(type))) {
            out = type;
            return true;
        }
    }
    return false;
}

// Every SETTING element of the document, in document order, wherever it stands.
std::vector<pugi::xml_node> settingElements(const pugi::xml_document& document) {
    // The walker visits the whole tree, so nested elements count too, and the root's name is not
    // checked. The nodes returned are handles into the document and must not outlive it.
    struct Collector : pugi::xml_tree_walker {
        std::vector<pugi::xml_node> found;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element &&
                std::string_view(node.name()) == SETTING_ELEMENT) {
                found.push_back(node);
            }
            return true;
        }
    } collector;
    const_cast<pugi::xml_document&>(document).traverse(collector);
    return collector.found;
}

[[noreturn]] void fail(const char* kind, const std::string& detail) {
    throw VelSettingsException(kind, std::make_exception_ptr(std::invalid_argument(detail)));
}

}  // namespace

// The C++ type of value selects the variant alternative, and with it the entry's lasting type.
VelSettings::Field VelSettings::Field::integer(std::string name, int value,
                                               std::string description) {
    return {std::move(name), value, std::move(description)};
}

VelSettings::Field VelSettings::Field::real(std::string name, double value,
                                            std::string description) {
    return {std::move(name), value, std::move(description)};
}

VelSettings::Field VelSettings::Field::boolean(std::string name, bool value,
                                               std::string description) {
    return {std::move(name), value, std::move(description)};
}

VelSettings::Field VelSettings::Field::text(std::string name, std::string value,
                                            std::string description) {
    return {std::move(name), std::move(value), std::move(description)};
}

std::string_view VelSettings::getTypeTag(FieldType type) {
    switch (type) {
        case FieldType::INT:
            return "int";
        case FieldType::DOUBLE:
            return "double";
        case FieldType::BOOLEAN:
            return "boolean";
        case FieldType::TEXT:
            return "java.lang.string";
    }
    return "";
}

std::string VelSettings::formatValue(const Value& value) {
    if (const auto* number = std::get_if<double>(&value)) return TextTools::formatDouble(*number);
    if (const auto* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    return std::get<std::string>(value);
}

void VelSettings::declareFields(std::vector<Field> fields) {
    // Each call counts as one class, so a base constructor must call before a derived one. Suppose
    // a base declares A and B (class 0) and a derived class declares B and C (class 1). B moves to
    // class 1 with order 0, C gets order 1 and A stays in class 0, so the file lists B, C, A.
    const int declaringClass = classCount_++;
    int order = 0;
    for (Field& field : fields) {
        if (Entry* existing = findEntry(field.name)) {
            // A redeclared entry takes over the current class number, so this also catches a base
            // entry named twice in one call.
            if (existing->declaringClass == declaringClass) {
                throw std::logic_error("settings entry declared twice: " + field.name);
            }
            // The index is the type; changing it would make typed access written for the base
            // class throw.
            if (existing->field.value.index() != field.value.index()) {
                throw std::logic_error("settings entry redeclared with another type: " +
                                       field.name);
            }
            // The entry is overwritten in place, so entries_ holds each name once and the first
            // match in findEntry is the only one.
            existing->field = std::move(field);
            existing->declaringClass = declaringClass;
            existing->order = order++;
            continue;
        }
        entries_.push_back({std::move(field), declaringClass, order++});
    }
}

VelSettings::Entry* VelSettings::findEntry(std::string_view name) {
    for (Entry& e : entries_) {
        if (e.field.name == name) return &e;
    }
    return nullptr;
}

VelSettings::Entry& VelSettings::entry(std::string_view name) {
    if (Entry* found = findEntry(name)) return *found;
    throw std::invalid_argument("no settings entry " + std::string(name));
}

const VelSettings::Entry& VelSettings::entry(std::string_view name) const {
    return const_cast<VelSettings*>(this)->entry(name);
}

// The pointers lead into entries_, so they hold only until an entry is added.
std::vector<const VelSettings::Entry*> VelSettings::entriesInFileOrder() const {
    std::vector<const Entry*> ordered;
    for (const Entry& e : entries_) ordered.push_back(&e);
    // Class number and order together are unique, so std::sort, though not stable, still gives one
    // fixed result.
    std::sort(ordered.begin(), ordered.end(), [](const Entry* a, const Entry* b) {
        if (a->declaringClass != b->declaringClass) return a->declaringClass > b->declaringClass;
        return a->order < b->order;
    });
    return ordered;
}

std::vector<std::string> VelSettings::getFieldNames() const {
    std::vector<std::string> names;
    for (const Entry* e : entriesInFileOrder()) names.push_back(e->field.name);
    return names;
}

VelSettings::FieldType VelSettings::getFieldType(std::string_view name) const {
    // Works only while FieldType lists its types in the order of the variant: int 0, double 1,
    // bool 2, string 3.
    return static_cast<FieldType>(entry(name).field.value.index());
}

const std::string& VelSettings::getFieldDescription(std::string_view name) const {
    return entry(name).field.description;
}

std::string VelSettings::getFieldValue(std::string_view name) const {
    return formatValue(entry(name).field.value);
}

void VelSettings::setFieldValue(std::string_view name, std::string_view text) {
    Entry& e = entry(name);
    const auto type = static_cast<FieldType>(e.field.value.index());
    Value value;
    if (!parseValue(type, text, value)) {
        fail("NumberFormatException", "\"" + std::string(text) + "\" is not a value of type " +
                                          typeName(type) + " for " + e.field.name);
    }
    e.field.value = std::move(value);
}

template <typename T>
const T& VelSettings::typed(std::string_view name) const {
    // No widening here: getDouble on an INT entry throws, although load accepts an int for a
    // double entry.
    const Entry& e = entry(name);
    if (const T* value = std::get_if<T>(&e.field.value)) return *value;
    throw std::invalid_argument("settings entry " + e.field.name + " is of type " +
                                typeName(getFieldType(name)));
}

template <typename T>
void VelSettings::setTyped(std::string_view name, T value) {
    typed<T>(name);  // checks name and type
    // Without the check above, this assignment could switch the variant to another alternative and
    // so change the entry's type for good.
    entry(name).field.value = std::move(value);
}

int VelSettings::getInt(std::string_view name) const { return typed<int>(name); }
double VelSettings::getDouble(std::string_view name) const { return typed<double>(name); }
bool VelSettings::getBoolean(std::string_view name) const { return typed<bool>(name); }
const std::string& VelSettings::getString(std::string_view name) const {
    return typed<std::string>(name);
}
void VelSettings::setInt(std::string_view name, int value) { setTyped(name, value); }
void VelSettings::setDouble(std::string_view name, double value) { setTyped(name, value); }
void VelSettings::setBoolean(std::string_view name, bool value) { setTyped(name, value); }
void VelSettings::setString(std::string_view name, std::string value) {
    setTyped(name, std::move(value));
}

std::string VelSettings::getXMLDump() const {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(ROOT_ELEMENT);
    for (const Entry* e : entriesInFileOrder()) {
        pugi::xml_node setting = root.append_child(SETTING_ELEMENT);
        // pugixml copies attribute text, so the temporary strings below may end with their
        // statements.
        setting.append_attribute("NAME") = e->field.name.c_str();
        setting.append_attribute("VALUE") = formatValue(e->field.value).c_str();
        setting.append_attribute("DESCRIPTION") = e->field.description.c_str();
        setting.append_attribute("TYPE") =
            typeName(static_cast<FieldType>(e->field.value.index())).c_str();
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

void VelSettings::save(const std::filesystem::path& file) const {
    // getXMLDump runs inside the try as well, so a failure while building the text is reported the
    // same way as one while writing.
    try {
        FileTools::replaceFile(file, getXMLDump());
    } catch (const std::exception&) {
        throw VelSettingsException("TransformerException", std::current_exception());
    }
}

void VelSettings::load(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        fail("IOException", "settings file not found or not a file: " + file.string());
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(file.c_str());
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error ||
        parsed.status == pugi::status_out_of_memory) {
        fail("IOException", "cannot read settings file " + file.string());
    }
    if (!parsed) {
        fail("SAXException", file.string() + ": " + parsed.description() + " at offset " +
                                 std::to_string(parsed.offset));
    }
    // When one name occurs in several elements the last one wins, since they are applied in
    // document order.
    for (const pugi::xml_node& setting : settingElements(document)) {
        const std::string_view name = setting.attribute("NAME").value();
        Entry* e = findEntry(name);
        if (e == nullptr) continue;
        // Set before the type checks, so an element with an unknown TYPE still changes the
        // description while its value is skipped.
        e->field.description = setting.attribute("DESCRIPTION").value();
        FieldType type;
        if (!typeFromTag(setting.attribute("TYPE").value(), type)) continue;
        const auto declared = static_cast<FieldType>(e->field.value.index());
        // An int fits a double entry, as a widening; every other mismatch is refused.
        const bool widening = type == FieldType::INT && declared == FieldType::DOUBLE;
        if (type != declared && !widening) {
            fail("IllegalArgumentException", "TYPE " + typeName(type) + " of " + e->field.name +
                                                 " does not fit its type " + typeName(declared));
        }
        const std::string_view text = setting.attribute("VALUE").value();
        Value value;
        // Read by the file's TYPE, not the entry's: for a double entry stored as int, "3" is
        // accepted but "3.5" is refused.
        if (!parseValue(type, text, value)) {
            fail("NumberFormatException", "VALUE \"" + std::string(text) + "\" of " +
                                              e->field.name + " is not of type " + typeName(type));
        }
        // Without the cast the variant would hold an int and the entry would turn from DOUBLE into
        // INT; VALUE "3" is stored as 3.0.
        if (widening) value = static_cast<double>(std::get<int>(value));
        e->field.value = std::move(value);
    }
}

}  // namespace kestrion
