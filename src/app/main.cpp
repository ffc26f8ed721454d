#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help")) {
            std::puts("usage: pizzeria [--headless] [--data-dir DIR]");
            return 0;
        }
    std::puts("pizzeria: the game scene is not built yet");
    return 0;
}
