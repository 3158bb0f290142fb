// Writes a generated article's two documents into a folder, as <Name>_en.json and
// <Name>_custom.json, for timing zelvar-cli on large articles and for comparing two builds:
//
//     zelvar_generate_article scaling OPTIONS GROUPS FOLDER [NAME]   (default name Generated)
//     zelvar_generate_article random SEED FOLDER [NAME]              (default name Random<SEED>)

#include "GeneratedArticle.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "zelvar_generate_article: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Number(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 0;
}

int Usage() {
    std::fputs("usage: zelvar_generate_article scaling OPTIONS GROUPS FOLDER [NAME]\n"
               "       zelvar_generate_article random SEED FOLDER [NAME]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    GeneratedArticle article;
    std::string folder;
    std::string name;
    long a = 0;
    long b = 0;
    if (mode == "scaling" && (argc == 5 || argc == 6) && Number(argv[2], a) && Number(argv[3], b) &&
        b > 0) {
        article = GenerateScalingArticle({static_cast<int>(a), static_cast<int>(b)});
        folder = argv[4];
        name = argc == 6 ? argv[5] : "Generated";
    } else if (mode == "random" && (argc == 4 || argc == 5) && Number(argv[2], a)) {
        article = GenerateRandomArticle(static_cast<std::uint32_t>(a));
        folder = argv[3];
        name = argc == 5 ? argv[4] : "Random" + std::to_string(a);
    } else {
        return Usage();
    }
    return Write(folder + "/" + name + "_en.json", article.config) &&
                   Write(folder + "/" + name + "_custom.json", article.custom)
               ? 0
               : 1;
}
