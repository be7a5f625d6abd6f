// package_marker CODE FILE: writes a package code into the package-type marker of FILE, a copy
// of the executable that goes into a package. Every packaging step runs it; any doubt about the
// marker fails the packaging.
#include "package_marker.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

int fail(const std::string& file, const std::string& message) {
    std::cerr << "package_marker: " << file << ": " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: package_marker DEB|RPM|APP|MSI|NSS FILE\n";
        return 2;
    }
    const std::string code = argv[1];
    const std::string file = argv[2];
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return fail(file, "cannot read the file");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    if (auto rewritten = package_marker::rewrite(bytes, code); !rewritten)
        return fail(file, rewritten.error());
    // Written over the file itself at the same size, so it keeps its mode and owner.
    std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        return fail(file, "cannot write the file");
    return 0;
}
