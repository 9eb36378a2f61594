// Writes the plug-in's factory content: every sample WAV, the text note and
// the editor's images. The build runs it and embeds what it writes; run it by
// hand to listen to the samples:
//
//     tymba_resource_generator OUTPUT_FOLDER [--samples-only]

#include "Content.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp (argv[2], "--samples-only") != 0))
    {
        std::fprintf (stderr, "usage: %s OUTPUT_FOLDER [--samples-only]\n", argv[0]);
        return 2;
    }

    const std::string folder = argv[1];
    const auto samplesOnly = argc == 3;
    mkdir (folder.c_str(), 0755);

    auto failed = false;
    const auto check = [&failed] (bool ok, const std::string& path)
    {
        if (! ok)
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            failed = true;
        }
    };

    for (const auto& recipe : gen::factorySamples())
    {
        const auto path = folder + "/" + recipe.fileName;
        check (gen::writeWav (path, recipe.make(), recipe.bitsPerSample), path);
    }

    if (! samplesOnly)
    {
        const auto note = gen::factoryNote();
        const auto notePath = folder + "/files.txt";
        check (gen::writeBytes (notePath, std::vector<std::uint8_t> (note.begin(), note.end())), notePath);

        for (const auto& recipe : gen::editorImages())
        {
            const auto path = folder + "/" + recipe.fileName;
            check (gen::writePng (path, recipe.make()), path);
        }
    }

    return failed ? 1 : 0;
}
