#pragma once
// Runs the game's executable as a user would and collects its exit code and output.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct AppResult {
  int exitCode;
  std::string output;  // stdout and stderr together
};

inline AppResult RunAntColony(const std::string& args) {
  const std::string command = std::string(ANTCOLONY_APP_PATH) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
}
