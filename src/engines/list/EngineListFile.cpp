#include "engines/list/EngineListFile.h"

#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "engines/list/EngineListException.h"
#include "framework/FileTools.h"
#include "framework/controller/VelControllerSettings.h"

namespace kestrion {

namespace {

constexpr const char* ROOT = "ENGINES";
constexpr const char* ENGINE = "ENGINE";
constexpr const char* ARGUMENT = "ARGUMENT";
constexpr const char* OPTION = "OPTION";

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// What is wrong with an entry, quoting it; empty when it is fit. `names` collects the names
// seen so far, so that a second engine of the same name is caught.
std::string problemOf(const OutsideEngine& engine, std::set<std::string>& names) {
    if (engine.name.empty()) return "an engine without a name";
    if (!names.insert(engine.name).second) return "a second engine named " + inQuotes(engine.name);
    if (!engine.command.is_absolute())
        return "engine " + inQuotes(engine.name) + " has command " +
               inQuotes(engine.command.string()) + ", not an absolute path";
    for (const auto& [option, value] : engine.optionValues) {
        if (option.empty())
            return "engine " + inQuotes(engine.name) + " sets an option without name";
    }
    return "";
}

struct FileReader {
    const std::filesystem::path& file;

    [[noreturn]] void fail(const std::string& what) const {
        throw EngineListException("engine list " + file.string() + ": " + what);
    }

    // The attribute's value; `required` ones must be there.
    std::string attribute(const pugi::xml_node& node, const char* name, bool required) const {
        const pugi::xml_attribute found = node.attribute(name);
        if (!found && required)
            fail(std::string("<") + node.name() + "> without " + name + " (at offset " +
                 std::to_string(node.offset_debug()) + ")");
        return found.value();
    }

    void readChild(const pugi::xml_node& child, OutsideEngine& engine) const {
        const std::string element = child.name();
        if (element == ARGUMENT) {
            engine.arguments.push_back(attribute(child, "VALUE", true));
        } else if (element == OPTION) {
            const std::string name = attribute(child, "NAME", true);
            if (!engine.optionValues.emplace(name, attribute(child, "VALUE", true)).second)
                fail("engine " + inQuotes(engine.name) + " sets option " + inQuotes(name) +
                     " twice");
        } else {
            fail("engine " + inQuotes(engine.name) + " holds an unknown element <" + element + ">");
        }
    }

    OutsideEngine readEngine(const pugi::xml_node& node) const {
        OutsideEngine engine;
        engine.name = attribute(node, "NAME", true);
        const std::string protocol = attribute(node, "PROTOCOL", true);
        const auto known = OutsideEngine::protocolFromName(protocol);
        if (!known)
            fail("engine " + inQuotes(engine.name) + " has unknown protocol " + inQuotes(protocol));
        engine.protocol = *known;
        engine.command = attribute(node, "COMMAND", true);
        engine.workingDirectory = attribute(node, "DIRECTORY", false);
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() == pugi::node_element) readChild(child, engine);
        }
        return engine;
    }

    std::vector<OutsideEngine> readRoot(const pugi::xml_document& document) const {
        const pugi::xml_node root = document.document_element();
        if (std::string(root.name()) != ROOT)
            fail("the root element is <" + std::string(root.name()) + ">, not <" + ROOT + ">");
        const std::string version = attribute(root, "VERSION", true);
        if (version != std::to_string(EngineListFile::VERSION))
            fail("version " + inQuotes(version) + " is not one this program reads (" +
                 std::to_string(EngineListFile::VERSION) + ")");
        std::vector<OutsideEngine> engines;
        std::set<std::string> names;
        for (const pugi::xml_node& child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) != ENGINE)
                fail("unknown element <" + std::string(child.name()) + ">");
            engines.push_back(readEngine(child));
            if (std::string problem = problemOf(engines.back(), names); !problem.empty())
                fail(problem);
        }
        return engines;
    }
};

}  // namespace

EngineListFile::EngineListFile(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path EngineListFile::defaultPath() {
    return std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) /
           "engines.xml";
}

std::vector<OutsideEngine> EngineListFile::load() const {
    const FileReader reader{file_};
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file_, error);
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (error) reader.fail("cannot be looked at: " + error.message());
    if (status.type() != std::filesystem::file_type::regular) reader.fail("is not a file");
    std::ifstream in(file_, std::ios::binary);
    if (!in.is_open()) reader.fail("cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) reader.fail("cannot be read");
    const std::string content = text.str();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(
        content.data(), content.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        reader.fail(std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                    std::to_string(parsed.offset));
    return reader.readRoot(document);
}

std::string EngineListFile::toXml(const std::vector<OutsideEngine>& engines) {
    std::set<std::string> names;
    for (const OutsideEngine& engine : engines) {
        if (std::string problem = problemOf(engine, names); !problem.empty())
            throw EngineListException("engine list not saved: " + problem);
    }
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(ROOT);
    root.append_attribute("VERSION") = VERSION;
    for (const OutsideEngine& engine : engines) {
        pugi::xml_node node = root.append_child(ENGINE);
        node.append_attribute("NAME") = engine.name.c_str();
        node.append_attribute("PROTOCOL") =
            std::string(OutsideEngine::protocolName(engine.protocol)).c_str();
        node.append_attribute("COMMAND") = engine.command.c_str();
        if (!engine.workingDirectory.empty())
            node.append_attribute("DIRECTORY") = engine.workingDirectory.c_str();
        for (const std::string& argument : engine.arguments)
            node.append_child(ARGUMENT).append_attribute("VALUE") = argument.c_str();
        for (const auto& [name, value] : engine.optionValues) {
            pugi::xml_node option = node.append_child(OPTION);
            option.append_attribute("NAME") = name.c_str();
            option.append_attribute("VALUE") = value.c_str();
        }
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

void EngineListFile::save(const std::vector<OutsideEngine>& engines) const {
    const std::string text = toXml(engines);
    try {
        FileTools::replaceFile(file_, text);
    } catch (const std::exception& e) {
        throw EngineListException(
            "engine list " + file_.string() + " cannot be written: " + e.what(),
            std::current_exception());
    }
}

}  // namespace kestrion
