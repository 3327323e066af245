// Temporary weak stand-in; the reader's definition replaces it at link time once it lands.
#include "ui/pendingeditors.h"

__attribute__((weak)) QString xmlGetStringEnumNmtoken(NMTOKEN e)
{
    static const char *const names[] = {"",   "IP", "PS", "IP_PS", "PI", "SP", "SO", "SI", "OS", "OP", "OI",   "IB",
                                        "BI", "m",  "o",  "c",     "ro", "rw", "wo", "t",  "r",  "tr", "NONE", "EQ"};
    return e < sizeof(names) / sizeof(names[0]) ? QString::fromLatin1(names[e]) : QString();
}
