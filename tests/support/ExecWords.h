#pragma once

// A program's arguments or environment as exec takes them.

#include <string>
#include <vector>

namespace zentavio::test {

// Pointers to `words`, ended by a null pointer; they stay valid while `words` is unchanged.
inline std::vector<char*> execWords(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace zentavio::test
