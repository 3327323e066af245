// The startup command forms: mapping values, the forms of the command table, complete access.
#include "derive/commandforms.h"
#include "tst_derive_helpers.h"

#include <QtTest>

// Checks how startup commands are composed: the packed mapping value, the fields and display text
// of the command kinds, and the lists that map or assign PDOs. The tests call the form functions
// directly, turn forms into module or device commands where the text counts, and compare them with
// hand-written records. They share no state, so their order does not matter.
class TestCommandForms : public QObject
{
    Q_OBJECT
private slots:
    void mappingValuePacksFields();
    void commandFormsOfTheTable();
    void completeAccessMapping();
    void entriesBeyondSubIndex255AreLeftOut();
};

// The index fills the upper 16 bits, the sub-index the next 8 and the bit length the lowest 8, so
// 0x7011, 2 and 16 pack to 0x7011, 0x02, 0x10.
void TestCommandForms::mappingValuePacksFields()
{
    QCOMPARE(pdo_mapping_value(0x6041, 0, 16), 0x60410010u);
    QCOMPARE(pdo_mapping_value(0x7011, 2, 16), 0x70110210u);
    QCOMPARE(pdo_mapping_value(0x0000, 0, 8), 0x00000008u);         // a gap
    QCOMPARE(pdo_mapping_value(0x6000, 0x1FF, 0x108), 0x6000FF08u); // fields beyond a byte keep their low byte
    QCOMPARE(pdo_mapping_value(0x7000, 2, 256), 0x70000200u);       // 256 bits carry nothing into the sub-index
}

void TestCommandForms::commandFormsOfTheTable()
{
    // Both lists are compared by position, so a new form needs its partner at the same place
    // below. The PdoOwner changes just the text here, "pdo" or "mpdo"; the numbers stay equal.
    const QVector<str_moduleInitCmd> actual = {
        cmdform_to_module_command(cmdform_assignment_clear(2)),
        cmdform_to_module_command(cmdform_mapping_clear(0x1A00, PdoOwner::Device)),
        cmdform_to_module_command(cmdform_mapping_clear(0x1A00, PdoOwner::Module)),
        cmdform_to_module_command(cmdform_mapping_entry(0x1600, 3, 0x70000108, PdoOwner::Module)),
        cmdform_to_module_command(cmdform_mapping_count(0x1600, 12, PdoOwner::Device)),
        cmdform_to_module_command(cmdform_mapping_count(0x1600, 12, PdoOwner::Module)),
        cmdform_to_module_command(cmdform_mapping_empty(0x1B00, PdoOwner::Device)),
        cmdform_to_module_command(cmdform_mapping_empty(0x1B00, PdoOwner::Module)),
        cmdform_to_module_command(cmdform_assignment_entry(3, 2, 0x1A01)),
        cmdform_to_module_command(cmdform_assignment_count(3, 2)),
        cmdform_to_module_command(cmdform_assignment_complete(3, {0x1A00, 0x1A02})),
        cmdform_to_module_command(cmdform_assignment_complete(2, {})),
    };
    // Sync manager n is assigned through 0x1C10 + n, so 2 gives 0x1C12. Trailing and double blanks
    // are part of the expected texts. Complete access counts 4 bytes per value and leaves out the
    // leading count: two PDOs give 8.
    const QVector<str_moduleInitCmd> expected = {
        moduleCmd(0x1C12, 0, 1, 0, "clear pdo 0x1c12 entry", "0x00 "),
        moduleCmd(0x1A00, 0, 1, 0, "clear pdo 0x1a00 entry", "0x00 "),
        moduleCmd(0x1A00, 0, 1, 0, "clear mpdo 0x1a00 entry", "0x00 "),
        moduleCmd(0x1600, 3, 4, 0x70000108, "download mpdo 0x1600 entry", "0x70000108"),
        moduleCmd(0x1600, 0, 1, 12, "download pdo 0x1600 entry count", "0xc "),
        moduleCmd(0x1600, 0, 1, 12, "download mpdo 0x1600 entry count", "0xc "),
        moduleCmd(0x1B00, 0, 1, 0, "download pdo 0x1b00 entries", "0x00 "),
        moduleCmd(0x1B00, 0, 1, 0, "download mpdo 0x1b00 entries", "0x00 "),
        moduleCmd(0x1C13, 2, 2, 0x1A01, "download pdo 0x1c13 index", "0x1a01"),
        moduleCmd(0x1C13, 0, 1, 2, "download pdo 0x1c13  count", "0x2 "),
        moduleCaCmd(0x1C13, 8, "download mpdo 0x1c13 entries", "0x2 0x1a00 0x1a02 ", {0x1A00, 0x1A02}),
        moduleCaCmd(0x1C12, 0, "download mpdo 0x1c12 entries", "0x00 ", {}),
    };
    COMPARE_COMMANDS(actual, expected);

    const str_InitCmd eoe = cmdform_to_device_command(cmdform_eoe_init());
    COMPARE_COMMANDS(QVector<str_InitCmd>{eoe}, QVector<str_InitCmd>{deviceCmd(0, 0, 1, 0, "eoeinit", " ", IP_PS)});
}

void TestCommandForms::completeAccessMapping()
{
    const str_PDOList pdo = makePdo(0x1600, 2, {{0x7000, 1, 8}, {0x7011, 2, 16}});
    // Complete access folds clear, entries and count into one command, with the count leading the
    // text.
    const auto forms = cmdform_pdo_mapping(0x1600, pdo_mapping_values(pdo), PdoOwner::Module, true);
    QCOMPARE(forms.size(), 1);
    COMPARE_COMMANDS(QVector<str_moduleInitCmd>{cmdform_to_module_command(forms.first())},
                     QVector<str_moduleInitCmd>{moduleCaCmd(0x1600, 8, "download mpdo 0x1600 entries",
                                                            "0x2 0x70000108 0x70110210 ", {0x70000108, 0x70110210})});
}

void TestCommandForms::entriesBeyondSubIndex255AreLeftOut()
{
    str_PDOList pdo = makePdo(0x1A00, 3, {});
    for (int i = 0; i < 300; ++i)
        pdo.Entry.vPdo_c.append(makePdo(0, 0, {{0x6000, std::uint32_t(i + 1), 1}}).Entry.vPdo_c.first());
    const auto values = pdo_mapping_values(pdo);
    QCOMPARE(values.size(), 255);
    const auto forms = cmdform_pdo_mapping(0x1A00, values, PdoOwner::Device, false);
    // A clear, 255 entries and the final count make 257; the clear comes first, so position 255
    // holds sub-index 255.
    QCOMPARE(forms.size(), 257);
    QCOMPARE(forms.at(255).subIndex, std::uint16_t(255));
    QCOMPARE(forms.last().data, 255u);
    QCOMPARE(forms.last().subIndex, std::uint16_t(0));
    QVector<std::uint16_t> pdos(300, 0x1600);
    const auto assignment = cmdform_pdo_assignment(2, pdos, false);
    // No clear belongs to this list: 255 numbers and the count.
    QCOMPARE(assignment.size(), 256);
    QCOMPARE(assignment.last().data, 255u);
    // 20000 values would be 80000 bytes, more than the 16-bit byte count holds; the cut to 255
    // gives 1020.
    const StartupCommandForm complete = cmdform_assignment_complete(2, QVector<std::uint16_t>(20000, 0x1600));
    QCOMPARE(complete.caData.size(), 255);
    QCOMPARE(complete.dataBytes, std::uint16_t(4 * 255));
}

QTEST_APPLESS_MAIN(TestCommandForms)
#include "tst_commandforms.moc"
