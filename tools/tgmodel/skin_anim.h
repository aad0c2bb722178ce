#pragma once
// tgmodel skin and tgmodel anim (see the .cpp).

#include <string>

int BuildSkin(const std::string& out, const std::string& in, float scale);
int BuildAnim(const std::string& out, const std::string& in, const std::string& clip, float fps,
              float scale);
