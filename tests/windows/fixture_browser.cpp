// Stands in for the runtime's browser and its client library in a fixture runtime folder: the
// loader reads their version, and neither starts a browser.
int main() {
    return 1;
}
