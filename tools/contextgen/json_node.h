#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace contextgen {

// A mistake in an input file, with the file and the key in its text; the tool prints it and
// fails the build.
class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A value of an input file together with where it sits, so that every mistake is reported
// with the file and the key.
class Node {
  public:
    Node(const nlohmann::json& value, std::string file, std::string path)
        : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

    // Reads a whole file, or text said to come from `file`, as JSON.
    static nlohmann::json load(const std::string& file);
    static nlohmann::json parse(std::string_view text, const std::string& file);

    [[noreturn]] void fail(std::string_view why) const;

    const nlohmann::json& json() const { return *value_; }
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }

    // Fails on any member not in `keys`.
    void allow_only(std::initializer_list<std::string_view> keys) const;
    std::optional<Node> find(std::string_view key) const;
    Node at(std::string_view key) const;

    bool boolean() const;
    double number() const;
    std::uint64_t unsigned_integer(std::uint64_t max) const;
    std::string string() const;
    std::vector<Node> array() const;
    std::vector<std::pair<std::string, Node>> members() const;
    std::vector<std::string> strings() const;

  private:
    const nlohmann::json* value_;
    std::string file_;
    std::string path_;
};

} // namespace contextgen
