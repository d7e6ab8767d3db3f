#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrion {

// Base of every settings record that is kept as an XML file: a record of named, typed
// entries with defaults and descriptions, saved as
//
//     <?xml version="1.0" encoding="UTF-8"?>
//     <SETTINGS>
//       <SETTING NAME="LOG_LEVEL" VALUE="INFO" DESCRIPTION="Loglevel." TYPE="java.lang.string" />
//       ...
//     </SETTINGS>
//
// A settings class declares its entries in its constructor with declareFields, once, after
// its base class has declared its own. The file lists the entries of the most derived class
// first, then those of each base in turn, each class's entries in declaration order. A class
// may redeclare an entry of a base with a new default and description: the record then keeps
// one value under that name (loading and setting can never split it), written at the
// position of the most derived declaration.
//
// Concrete classes offer two constructors, one with defaults only and one that also loads a
// file (it calls load after its own declarations, so that every entry is known by then).
//
// Copies are independent records of the same class. A record is not synchronised: a settings
// object shared between threads is changed only while no other thread reads it.
class VelSettings {
public:
    // Entry types; the order matches the alternatives of Value.
    enum class FieldType { INT, DOUBLE, BOOLEAN, TEXT };
    using Value = std::variant<int, double, bool, std::string>;

    // One declared entry.
    struct Field {
        std::string name;
        Value value;
        std::string description;

        static Field integer(std::string name, int value, std::string description);
        static Field real(std::string name, double value, std::string description);
        static Field boolean(std::string name, bool value, std::string description);
        static Field text(std::string name, std::string value, std::string description);
    };

    virtual ~VelSettings() = default;

    // Writes the record to the file, creating missing directories first and replacing an
    // existing file as a whole (a failed save never leaves a half-written file behind).
    // Throws VelSettingsException "TransformerException" when the file cannot be written.
    void save(const std::filesystem::path& file) const;

    // Applies the values and descriptions stored in the file, element by element. Elements
    // for unknown names are ignored and entries without an element keep their values.
    // Throws VelSettingsException: "IOException" (file missing or unreadable),
    // "SAXException" (not well-formed XML), "IllegalArgumentException" (TYPE does not fit the
    // entry's type), "NumberFormatException" (VALUE does not read as its TYPE). Elements
    // applied before a failure keep their new values.
    void load(const std::filesystem::path& file);

    // The document save would write, as text.
    std::string getXMLDump() const;

    // Entry names in the order of the file.
    std::vector<std::string> getFieldNames() const;
    FieldType getFieldType(std::string_view name) const;
    const std::string& getFieldDescription(std::string_view name) const;

    // The value as the file stores it, and setting it from such a text (read by the entry's
    // own type; a text that does not read throws VelSettingsException
    // "NumberFormatException" and leaves the value unchanged).
    std::string getFieldValue(std::string_view name) const;
    void setFieldValue(std::string_view name, std::string_view text);

    // Typed access. An unknown name or a type other than the entry's is a programming error
    // and throws std::invalid_argument.
    int getInt(std::string_view name) const;
    double getDouble(std::string_view name) const;
    bool getBoolean(std::string_view name) const;
    const std::string& getString(std::string_view name) const;
    void setInt(std::string_view name, int value);
    void setDouble(std::string_view name, double value);
    void setBoolean(std::string_view name, bool value);
    void setString(std::string_view name, std::string value);

    // The TYPE text of the file for an entry type ("int", "double", "boolean",
    // "java.lang.string").
    static std::string_view getTypeTag(FieldType type);

    // Value texts as the file stores them: doubles in the shortest form that reads back as
    // the same number (0.1 stays 0.1), booleans as true/false.
    static std::string formatValue(const Value& value);

protected:
    VelSettings() = default;
    VelSettings(const VelSettings&) = default;
    VelSettings& operator=(const VelSettings&) = default;

    // Declares the entries of one settings class, in their order. Redeclaring a name of a
    // base class keeps its type and replaces default and description; redeclaring it with
    // another type, or twice in one class, throws std::logic_error.
    void declareFields(std::vector<Field> fields);

private:
    struct Entry {
        Field field;
        int declaringClass;  // 0 for the first class that declared entries, then 1, 2, ...
        int order;           // position within the declaring class
    };

    const Entry& entry(std::string_view name) const;
    Entry& entry(std::string_view name);
    Entry* findEntry(std::string_view name);
    std::vector<const Entry*> entriesInFileOrder() const;
    template <typename T>
    const T& typed(std::string_view name) const;
    template <typename T>
    void setTyped(std::string_view name, T value);

    std::vector<Entry> entries_;
    int classCount_ = 0;
};

}  // namespace kestrion
