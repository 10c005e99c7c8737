#include <cstdio>

int main()
{
    std::puts("Zentavio v1.0: the recorder window comes with the next build; frames and colours are ready.");
    return 0;
}
