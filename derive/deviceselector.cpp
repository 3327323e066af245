/*
 * Parses the text of a device selector, tests devices against it and copies the chosen devices
 * out. device_selector_parse settles the kind once, and device_selector_matches reads only the
 * fields which that kind uses. device_select runs every selector over every device and returns
 * file and device positions, which device_selected_files turns into file records holding just
 * those devices.
 */
#include "derive/deviceselector.h"

#include <algorithm>

namespace {

// "0x" and hexadecimal digits, the form every view shows numbers in; false for anything else.
bool parseHex(const QString &text, std::uint32_t *value)
{
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || text.size() == 2)
        return false;
    bool ok = false;
    *value = text.mid(2).toUInt(&ok, 16);
    // False also for a number above 32 bits: "0x123456789" fails here and ends up as a name
    // selector.
    return ok;
}

bool isPattern(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// "*" and "?" alone are wild: every other character, brackets included, stands for itself.
QRegularExpression patternExpression(const QString &pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the pattern must cover the whole text: "A?1*" becomes "A.1.*", which fits
    // "AB10" but not "XAB10".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QStringList device_known_texts(const struct_EtherCatDevice &device)
{
    QStringList texts;
    // Empty texts are left out, so a device without names or type text is not matched even by "*".
    const auto add = [&texts](const QByteArray &text) {
        if (!text.isEmpty())
            texts << QString::fromUtf8(text);
    };
    add(device.Name);
    for (const struct_LocalName &name : device.vName)
        add(name.Name);
    add(device.TypeAttributes.type);
    return texts;
}

bool device_selector_parse(const QString &text, DeviceSelector *selector, QString *error)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) {
        *error = QStringLiteral("an empty device selector");
        return false;
    }
    *selector = DeviceSelector();
    selector->text = wanted;
    const int colon = wanted.indexOf(QLatin1Char(':'));
    if (colon < 0 && parseHex(wanted, &selector->productCode)) {
        selector->kind = DeviceSelector::ProductCode;
        return true;
    }
    // Both halves must parse: "0x10:0x2" gives product code 16 and revision 2. "0x10:a" falls
    // through to a name with productCode already set to 16, which does no harm because a name
    // selector is matched by its text alone.
    if (colon > 0 && parseHex(wanted.left(colon), &selector->productCode) &&
        parseHex(wanted.mid(colon + 1), &selector->revision)) {
        selector->kind = DeviceSelector::ProductCodeRevision;
        return true;
    }
    // Anything else is a name: a name may well hold a colon or start with a digit.
    selector->kind = isPattern(wanted) ? DeviceSelector::Pattern : DeviceSelector::Name;
    if (selector->kind == DeviceSelector::Pattern)
        selector->pattern = patternExpression(wanted);
    return true;
}

bool device_selector_matches(const DeviceSelector &selector, std::uint32_t productCode, std::uint32_t revision,
                             const QStringList &texts)
{
    switch (selector.kind) {
    case DeviceSelector::ProductCode:
        return productCode == selector.productCode;
    case DeviceSelector::ProductCodeRevision:
        return productCode == selector.productCode && revision == selector.revision;
    case DeviceSelector::Name:
        // Compares whole texts: "ab1" finds "AB1" but not "AB10".
        return texts.contains(selector.text, Qt::CaseInsensitive);
    case DeviceSelector::Pattern:
        return std::any_of(texts.cbegin(), texts.cend(),
                           [&selector](const QString &text) { return selector.pattern.match(text).hasMatch(); });
    }
    return false;
}

bool device_selector_matches(const DeviceSelector &selector, const struct_EtherCatDevice &device)
{
    return device_selector_matches(selector, device.TypeAttributes.Product_Code, device.TypeAttributes.Revision_No,
                                   device_known_texts(device));
}

DeviceSelection device_select(const QVector<struct_FilenameDevice> &files, const QVector<DeviceSelector> &selectors)
{
    DeviceSelection selection;
    selection.matched.fill(false, selectors.size());
    for (int file = 0; file < files.size(); ++file) {
        const QVector<struct_EtherCatDevice> &devices = files.at(file).device;
        for (int device = 0; device < devices.size(); ++device) {
            bool chosen = false;
            // The loop does not stop at the first match: selection.matched must tell for every
            // selector whether it found a device, while the device itself is added once.
            for (int s = 0; s < selectors.size(); ++s) {
                if (device_selector_matches(selectors.at(s), devices.at(device))) {
                    selection.matched[s] = true;
                    chosen = true;
                }
            }
            if (chosen)
                selection.positions.append(qMakePair(file, device));
        }
    }
    return selection;
}

// Positions of one file must follow each other, as device_select gives them: (0,1), (0,3), (2,0)
// make two records with two devices and one, but (0,1), (2,0), (0,3) would make two records of
// file 0. Each position must be valid in `files`.
QVector<struct_FilenameDevice> device_selected_files(const QVector<struct_FilenameDevice> &files,
                                                     const QVector<QPair<int, int>> &positions)
{
    QVector<struct_FilenameDevice> selected;
    // -1 equals no valid file index, so the first position starts a record before last() is used.
    int lastFile = -1;
    for (const QPair<int, int> &position : positions) {
        if (position.first != lastFile) {
            struct_FilenameDevice file = files.at(position.first);
            file.device.clear();
            selected.append(file);
            lastFile = position.first;
        }
        selected.last().device.append(files.at(position.first).device.at(position.second));
    }
    return selected;
}
