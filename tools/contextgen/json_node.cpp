#include "json_node.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace contextgen {

nlohmann::json Node::load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << file << ": cannot be read\n";
        std::exit(1);
    }
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& error) {
        std::cerr << file << ": not valid JSON: " << error.what() << "\n";
        std::exit(1);
    }
}

void Node::fail(std::string_view why) const {
    std::cerr << file_ << ": key `" << (path_.empty() ? "(top level)" : path_) << "`: " << why
              << "\n";
    std::exit(1);
}

void Node::allow_only(std::initializer_list<std::string_view> keys) const {
    if (!value_->is_object())
        fail("expected an object");
    for (const auto& [key, value] : value_->items()) {
        bool known = false;
        for (auto allowed : keys)
            known = known || key == allowed;
        if (!known)
            at(key).fail("unknown key");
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
