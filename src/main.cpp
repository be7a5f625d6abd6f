// The process entry: hands the first thread to the start routine. Arguments are accepted and
// ignored; the program has no options.
#include "lib/run.h"

int main() {
    solvane::run();
}
