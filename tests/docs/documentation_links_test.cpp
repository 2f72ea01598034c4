// The documentation's links as a reader follows them: every page and picture
// a page links is there, every #anchor names a heading of its page, and the
// README leads to every page under docs/. Pages move and get split; a link
// left behind fails here with the page and the link.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Source(LUMERO_SOURCE_DIR);

std::string readPage(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pages a reader of the tree meets: the two at the top and docs/*.md.
std::vector<fs::path> pages()
{
    std::vector<fs::path> found { Source / "README.md", Source / "CONTRIBUTING.md" };
    for (const auto& entry : fs::directory_iterator(Source / "docs"))
        if (entry.path().extension() == ".md")
            found.push_back(entry.path());
    return found;
}

// The anchor a heading gets where the pages are read (GitHub): lower case,
// punctuation dropped, blanks made hyphens. Bytes of other scripts stay.
std::string anchorOf(const std::string& heading)
{
    std::string anchor;
    for (unsigned char c : heading) {
        if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_')
            anchor += char(std::tolower(c));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchorsOf(const std::string& page)
{
    std::set<std::string> anchors;
    std::istringstream lines(page);
    bool inCode = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("```"))
            inCode = !inCode;
        if (!inCode && line.starts_with('#')) {
            const size_t text = line.find_first_not_of('#');
            if (text != std::string::npos && line[text] == ' ')
                anchors.insert(anchorOf(line.substr(text + 1)));
        }
    }
    return anchors;
}

// The targets of the page's links and pictures: "[text](target)".
std::vector<std::string> linksOf(const std::string& page)
{
    std::vector<std::string> links;
    for (size_t at = page.find("]("); at != std::string::npos; at = page.find("](", at + 2)) {
        const size_t end = page.find_first_of(") \n", at + 2);
        if (end != std::string::npos && page[end] == ')' && end > at + 2)
            links.push_back(page.substr(at + 2, end - at - 2));
    }
    return links;
}

} // namespace

TEST(DocumentationLinks, EveryLinkedPageAnchorAndPictureIsThere)
{
    for (const fs::path& page : pages()) {
        SCOPED_TRACE(fs::relative(page, Source).string());
        const std::string text = readPage(page);
        EXPECT_FALSE(text.empty());
        for (const std::string& link : linksOf(text)) {
            if (link.starts_with("http://") || link.starts_with("https://") || link.starts_with("mailto:"))
                continue;
            const size_t hash = link.find('#');
            const std::string file = link.substr(0, hash);
            const fs::path target = file.empty() ? page : (page.parent_path() / file).lexically_normal();
            if (!fs::exists(target)) {
                ADD_FAILURE() << "links " << link << ", which is not there";
                continue;
            }
            if (hash != std::string::npos && target.extension() == ".md") {
                const std::string anchor = link.substr(hash + 1);
                EXPECT_TRUE(anchorsOf(readPage(target)).contains(anchor))
                    << "links " << link << ", but " << fs::relative(target, Source).string()
                    << " has no heading of that anchor";
            }
        }
    }
}

TEST(DocumentationLinks, TheReadmeLeadsToEveryPage)
{
    const std::vector<std::string> links = linksOf(readPage(Source / "README.md"));
    const std::set<std::string> linked(links.begin(), links.end());
    for (const auto& entry : fs::directory_iterator(Source / "docs")) {
        if (entry.path().extension() != ".md")
            continue;
        const std::string page = "docs/" + entry.path().filename().string();
        const bool found = std::ranges::any_of(
            linked, [&](const std::string& link) { return link == page || link.starts_with(page + "#"); });
        EXPECT_TRUE(found) << "README.md does not link " << page;
    }
}
