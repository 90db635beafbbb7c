#include <cstdio>

int main() {
    std::puts("Kirvo");
    return 0;
}
