// Built twice by the tests, not linked: with OXL_LIST_EVERY_MEMBER it must compile, without it the field list
// leaves out a member and the build must stop with the field-list check's message.
#include "model/xmlparsing.h"

struct Record
{
    std::int32_t count = 0;
    QByteArray name;
    QVector<Flags> flags;
#ifdef OXL_LIST_EVERY_MEMBER
    RECORD_FIELDS(count, name, flags)
#else
    RECORD_FIELDS(count, flags)
#endif
};

static_assert(struct_EtherCatDevice::fieldNames().back() == "mMailbox", "names in declaration order");
