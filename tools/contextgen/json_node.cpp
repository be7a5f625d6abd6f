/*
 * Wraps parsed JSON values with their file and key path, so that every accessor checks the value's
 * type and, on a mismatch, throws an InputError naming both. Parsing runs a KeyPath callback
 * alongside the library parser, so errors raised after the syntax is accepted still point at a
 * key. find, at, array and members make child Nodes whose path extends the parent's with ".key" or
 * "[i]". A Node keeps only a pointer into the parsed document, which must outlive it.
 */
#include "json_node.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace contextgen {

namespace {

// Follows the parser through objects and arrays, so that a value the JSON library refuses
// after the text is well formed (a number too large for a double) is reported at its key.
class KeyPath {
  public:
    // The parser calls this for every event, and returning true keeps every value. Opening a
    // container pushes a step, a key sets the innermost step's key, and closing a container pops
    // it and then counts it as one finished value of the enclosing array.
    bool operator()(int, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            steps_.push_back(Step{event == Event::array_start, {}, 0});
            break;
        case Event::key:
            steps_.back().key = parsed.get<std::string>();
            break;
        case Event::object_end:
        case Event::array_end:
            steps_.pop_back();
            finish_value();
            break;
        case Event::value:
            finish_value();
            break;
        }
        return true;
    }

    // The key of the value being read now.
    std::string text() const {
        std::string out;
        for (const Step& step : steps_) {
            // Example: an object step at key "windows", an array step at index 2 and an object
            // step at key "title" give "windows[2].title".
            if (step.in_array)
                out += "[" + std::to_string(step.index) + "]";
            else
                out += (out.empty() ? "" : ".") + step.key;
        }
        return out;
    }

  private:
    struct Step {
        bool in_array;
        std::string key;
        std::size_t index;
    };

    void finish_value() {
        if (!steps_.empty() && steps_.back().in_array)
            ++steps_.back().index;
    }

    std::vector<Step> steps_;
};

std::string located(const std::string& file, const std::string& path, std::string_view why) {
    return file + ": key `" + (path.empty() ? "(top level)" : path) + "`: " + std::string(why);
}

// The library's reason without its "[json.exception...] " prefix.
std::string_view reason(const nlohmann::json::exception& error) {
    std::string_view text = error.what();
    // Only the first "] " is cut, so a message without that marker is returned whole.
    auto end = text.find("] ");
    return end == std::string_view::npos ? text : text.substr(end + 2);
}

} // namespace

nlohmann::json Node::load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw InputError(file + ": cannot be read");
    return parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                 file);
}

nlohmann::json Node::parse(std::string_view text, const std::string& file) {
    KeyPath where;
    try {
        return nlohmann::json::parse(text, std::ref(where));
    } catch (const nlohmann::json::parse_error& error) {
        throw InputError(file + ": not valid JSON: " + error.what());
    } catch (const nlohmann::json::exception& error) {
        throw InputError(located(file, where.text(), reason(error)));
    }
}

void Node::fail(std::string_view why) const {
    throw InputError(located(file_, path_, why));
}

void Node::allow_only(std::initializer_list<std::string_view> keys) const {
    if (!value_->is_object())
        fail("expected an object");
    for (const auto& [key, value] : value_->items()) {
        bool known = false;
        for (auto allowed : keys)
            known = known || key == allowed;
        if (known)
            continue;
        // The list of allowed names is built only for the first unknown key, because fail throws.
        std::string allowed;
        for (auto name : keys)
            allowed += (allowed.empty() ? "" : ", ") + std::string(name);
        at(key).fail("unknown key; this section takes " + allowed);
    }
}

std::optional<Node> Node::find(std::string_view key) const {
    if (!value_->is_object())
        fail("expected an object");
    auto found = value_->find(key);
    if (found == value_->end())
        return std::nullopt;
    return Node(*found, file_, path_.empty() ? std::string(key) : path_ + "." + std::string(key));
}

Node Node::at(std::string_view key) const {
    auto found = find(key);
    if (!found)
        Node(*value_, file_, path_.empty() ? std::string(key) : path_ + "." + std::string(key))
            .fail("missing required key");
    return *found;
}

bool Node::boolean() const {
    if (!value_->is_boolean())
        fail("expected true or false");
    return value_->get<bool>();
}

double Node::number() const {
    if (!value_->is_number())
        fail("expected a number");
    return value_->get<double>();
}

std::uint64_t Node::unsigned_integer(std::uint64_t max) const {
    // is_number_unsigned is false for negative and fractional numbers, so -1, 1.5 and anything
    // above max all fail with the same message.
    if (!value_->is_number_unsigned() || value_->get<std::uint64_t>() > max)
        fail("expected a whole number from 0 to " + std::to_string(max));
    return value_->get<std::uint64_t>();
}

std::string Node::string() const {
    if (!value_->is_string())
        fail("expected a text");
    return value_->get<std::string>();
}

std::vector<Node> Node::array() const {
    if (!value_->is_array())
        fail("expected a list");
    std::vector<Node> items;
    for (std::size_t i = 0; i < value_->size(); ++i)
        items.emplace_back((*value_)[i], file_, path_ + "[" + std::to_string(i) + "]");
    return items;
}

std::vector<std::pair<std::string, Node>> Node::members() const {
    if (!value_->is_object())
        fail("expected an object");
    std::vector<std::pair<std::string, Node>> items;
    for (const auto& [key, value] : value_->items())
        items.emplace_back(key, Node(value, file_, path_.empty() ? key : path_ + "." + key));
    return items;
}

std::vector<std::string> Node::strings() const {
    std::vector<std::string> items;
    for (const Node& item : array())
        items.push_back(item.string());
    return items;
}

} // namespace contextgen
