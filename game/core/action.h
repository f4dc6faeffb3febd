#pragma once
#include <functional>

// A callback without arguments: dialog answers, pop close operations,
// animation completions, the reward of a watched video.
using Action = std::function<void()>;
