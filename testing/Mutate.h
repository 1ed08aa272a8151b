#pragma once
// Test helper for the short fuzz replays: a deterministic mutation of a text
// in 1 to maxSteps steps, each changing one byte, cutting a run, repeating a
// run, putting in one of the given tokens (a token that starts with a NUL
// byte puts in that one byte) or, with upperCaseRuns, putting up to 40
// letters in capitals. The same generator state gives the same mutation.
#include <cstddef>
#include <cstring>
#include <random>
#include <string>

template <size_t TokenCount>
std::string MutateText(std::string text, std::mt19937& rng, const char* const (&tokens)[TokenCount], int maxSteps,
                       bool upperCaseRuns)
{
    auto at = [&](size_t size) { return size == 0 ? 0 : std::uniform_int_distribution<size_t>(0, size - 1)(rng); };
    const int steps = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxSteps));
    for (int step = 0; step < steps; ++step) {
        const size_t pos = at(text.size() + 1);
        switch (rng() % (upperCaseRuns ? 5 : 4)) {
        case 0:
            if (!text.empty())
                text[at(text.size())] = static_cast<char>(rng());
            break;
        case 1:
            text.erase(pos, 1 + rng() % 64);
            break;
        case 2:
            text.insert(pos, text.substr(at(text.size()), 1 + rng() % 128));
            break;
        case 3: {
            const char* token = tokens[rng() % TokenCount];
            text.insert(pos, token, *token == '\0' ? 1 : std::strlen(token));
            break;
        }
        default:
            for (size_t i = pos; i < text.size() && i < pos + 40; ++i) {
                if (text[i] >= 'a' && text[i] <= 'z')
                    text[i] = static_cast<char>(text[i] - 'a' + 'A');
            }
        }
    }
    return text;
}
