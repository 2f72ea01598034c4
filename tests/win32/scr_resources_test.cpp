// The resources built into Lumero32.scr, read back as Windows reads them:
// the manifest that asks for common controls 6, per-monitor DPI awareness and
// Windows 7 to 11; the icon in every size of the Linux icons; the version
// information; the name the Screen Saver Settings list.

#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

class ScrResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring path = win32::WideFromUtf8(LUMERO_SCR).value_or(L"");
        std::replace(path.begin(), path.end(), L'/', L'\\');
        m_path = path;
        m_module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr) << LUMERO_SCR;
    }
    void TearDown() override
    {
        if (m_module)
            ::FreeLibrary(m_module);
    }

    std::string resourceBytes(LPCWSTR type, LPCWSTR name) const
    {
        HRSRC found = ::FindResourceW(m_module, name, type);
        if (!found)
            return {};
        HGLOBAL loaded = ::LoadResource(m_module, found);
        const char* data = static_cast<const char*>(::LockResource(loaded));
        return data ? std::string(data, ::SizeofResource(m_module, found)) : std::string();
    }

    std::wstring m_path;
    HMODULE m_module = nullptr;
};

TEST_F(ScrResourcesTest, ManifestAsksForCommonControls6PerMonitorDpiAndWindows7To11)
{
    const std::string manifest = resourceBytes(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty());
    for (const char* part : {
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "publicKeyToken=\"6595b64144ccf1df\"",
             ">PerMonitorV2, System</dpiAwareness>",
             ">true</dpiAware>",
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
             "level=\"asInvoker\"",
         }) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
    // The manifest names the processor the .scr is built for.
    EXPECT_NE(manifest.find("processorArchitecture=\"" LUMERO_WINDOWS_ARCH "\""), std::string::npos);
    // The configured file: no placeholder is left.
    EXPECT_EQ(manifest.find('@'), std::string::npos);
}

TEST_F(ScrResourcesTest, IconHoldsEverySizeOfTheHat)
{
    // The icon group (GRPICONDIR): a 6-byte header, then 14 bytes per image
    // whose first byte is the width (0 for 256).
    const std::string group = resourceBytes(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), 6u);
    const size_t count = uint8_t(group[4]) | uint8_t(group[5]) << 8;
    ASSERT_EQ(group.size(), 6 + 14 * count);
    std::set<int> widths;
    for (size_t i = 0; i < count; ++i) {
        const int width = uint8_t(group[6 + 14 * i]);
        widths.insert(width == 0 ? 256 : width);
    }
    EXPECT_EQ(widths, (std::set<int> { 16, 24, 32, 48, 64, 128, 256 }));
    HICON icon = ::LoadIconW(m_module, MAKEINTRESOURCEW(1));
    EXPECT_NE(icon, nullptr);
}

TEST_F(ScrResourcesTest, VersionInformationAndTheListedName)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(m_path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::string info(size, '\0');
    ASSERT_TRUE(::GetFileVersionInfoW(m_path.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
    EXPECT_NE(fixed->dwFileVersionMS | fixed->dwFileVersionLS, 0u);

    const auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT chars = 0;
        std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!::VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars) || !value)
            return std::string();
        return win32::Utf8FromWide(value);
    };
    EXPECT_EQ(text(L"ProductName"), "Lumero32");
    EXPECT_EQ(text(L"OriginalFilename"), "Lumero32.scr");
    EXPECT_EQ(text(L"FileVersion"), LUMERO_VERSION);
    const unsigned major = HIWORD(fixed->dwFileVersionMS), minor = LOWORD(fixed->dwFileVersionMS);
    const unsigned patch = HIWORD(fixed->dwFileVersionLS);
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch), LUMERO_VERSION);

    // String 1 names the saver in Windows' Screen Saver Settings.
    wchar_t name[64] = {};
    ASSERT_GT(::LoadStringW(m_module, 1, name, 64), 0);
    EXPECT_EQ(win32::Utf8FromWide(name), "Lumero32");
}

} // namespace
