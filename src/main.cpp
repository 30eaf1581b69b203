#include <cstdio>

// Program start. The game screen is wired in here once it exists.
int main()
{
    std::puts("Orvanti: built. The game screen is not part of this build yet.");
    return 0;
}
