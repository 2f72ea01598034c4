#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    m_path = name.data();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // A folder whose rights a test took away cannot be emptied until they
    // are back; what lies below is the test's own to put right.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

} // namespace test_support
