// The resources of the built tessaryn.exe, read the way Explorer reads them:
// the version block (Properties, Details) and the manifest Windows applies
// at start.

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows/wide_text.h"
#include "testsupport/program_run.h"

namespace tessaryn::platform {
namespace {

// Wide because the version and module functions below are called in their W forms.
const std::wstring kProgram = wideOf(testing::buildPath("tessaryn"));

TEST(ProgramResources, VersionBlockNamesTheVersionProductAndCompany) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(kProgram.c_str(), &ignored);
  // A size of 0 means the resource could not be read; stopping here keeps the later calls from an
  // empty block.
  ASSERT_GT(size, 0u) << "no version resource in " << utf8Of(kProgram);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(kProgram.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The path "\\" asks for the fixed part; the pointer received points into `block`, which must
  // outlive it.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The upper half of the number holds the major version and the lower half the minor, so 2.20 is
  // 2 and 20.
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 2u);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 20u);

  struct Case {
    const wchar_t* name;
    std::string expected;
  };
  for (const Case& c :
       {Case{L"FileVersion", "2.20"}, Case{L"ProductVersion", "2.20"},
        Case{L"ProductName", "tessaryn"}, Case{L"CompanyName", "tessaryn developers"},
        Case{L"OriginalFilename", "tessaryn.exe"}}) {
    // The string tables are keyed by language and code page in hexadecimal, four digits each, so
    // this finds only the table stored under that very key.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + c.name;
    wchar_t* value = nullptr;
    SCOPED_TRACE(utf8Of(path));
    ASSERT_TRUE(
        VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length));
    // For strings the length counts the terminating null, which is left off before comparing; a
    // length of 0 gives an empty string rather than wrapping round.
    EXPECT_EQ(utf8Of(std::wstring_view(value, length > 0 ? length - 1 : 0)), c.expected);
  }
}

TEST(ProgramResources, ManifestIsLongPathAwareAndAsksNoElevation) {
  // Mapped as data only: none of the program's code runs, and its resources can still be found.
  HMODULE module = LoadLibraryExW(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr) << "no manifest in " << utf8Of(kProgram);
  const char* text = static_cast<const char*>(LockResource(LoadResource(module, found)));
  // The text is copied because the resource's memory belongs to the module and is gone after
  // FreeLibrary.
  const std::string manifest(text, SizeofResource(module, found));
  FreeLibrary(module);
  EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("version=\"2.20.0.0\""), std::string::npos) << manifest;
}

}  // namespace
}  // namespace tessaryn::platform
