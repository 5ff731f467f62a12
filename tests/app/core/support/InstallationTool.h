#pragma once
// Runs the installation tool as the run command does. The test program
// defines VTR_CREATE_TOOL, the tool's path.
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

// Runs the tool on `folder`; returns its exit status and what it printed.
inline int RunInstallationTool(const std::filesystem::path& folder, std::string& output) {
  const std::string command = std::string(VTR_CREATE_TOOL) + " '" + folder.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[512];
  output.clear();
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
