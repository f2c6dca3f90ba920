// Linked from every object of kurvel_core and nothing else but what
// kurvel_core itself asks for: it does not link if core code uses the GUI or
// widgets. Run, it fails if kurvel_core's link interface brought in Qt's GUI
// or widget library all the same (the link keeps every library it is given).
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <link.h>

int main()
{
    int found = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            for (const char *lib : {"libQt6Gui.", "libQt6Widgets."}) {
                if (std::strstr(info->dlpi_name, lib)) {
                    std::printf("kurvel_core brings in %s\n", info->dlpi_name);
                    ++*static_cast<int *>(data);
                }
            }
            return 0;
        },
        &found);
    if (found)
        return 1;
    std::printf("kurvel_core links without Qt's GUI and widget libraries\n");
    return 0;
}
