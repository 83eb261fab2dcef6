#pragma once
// Names that exist but are no regular file: what the program's file reading must refuse
// without blocking or reading forever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

struct IrregularFile {
    const char* what;
    void (*make)(const std::string& path);
};

inline const IrregularFile kIrregularFiles[] = {
    {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
    {"symlink to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
};
