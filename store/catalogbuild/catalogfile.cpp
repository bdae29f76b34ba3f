#include "store/catalogbuild/catalogfile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace norva::catalogfile {

QString lineError(const QString &path, int line, const QString &problem)
{
    return QStringLiteral("Файл «%1», строка %2: %3").arg(QDir::toNativeSeparators(path)).arg(line).arg(problem);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw CatalogError(QStringLiteral("Не найден файл каталога «%1».").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

QVector<CatalogRecord> readTsv(const QString &path, const QStringList &header)
{
    const QByteArray bytes = readBytes(path);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        throw CatalogError(QStringLiteral("Файл «%1» не в кодировке UTF-8.").arg(QDir::toNativeSeparators(path)));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    const QStringList lines = text.split(QLatin1Char('\n'));
    QVector<CatalogRecord> records;
    bool headerSeen = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!headerSeen) {
            if (fields != header)
                throw CatalogError(lineError(path, i + 1,
                                             QStringLiteral("заголовок «%1» не совпадает с ожидаемым «%2».")
                                                 .arg(fields.join(QLatin1Char(' ')), header.join(QLatin1Char(' ')))));
            headerSeen = true;
            continue;
        }
        if (fields.size() != header.size())
            throw CatalogError(lineError(path, i + 1, QStringLiteral("ожидается столбцов: %1, найдено: %2.")
                                                          .arg(header.size())
                                                          .arg(fields.size())));
        records.append({i + 1, fields});
    }
    if (!headerSeen)
        throw CatalogError(QStringLiteral("Файл «%1» пуст.").arg(QDir::toNativeSeparators(path)));
    return records;
}

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void requireName(const QString &path, int line, const QString &name)
{
    if (name.isEmpty())
        throw CatalogError(lineError(path, line, QStringLiteral("не заполнено наименование.")));
}

void DuplicateGuard::check(const QString &key, const QString &shown, int line)
{
    const auto it = m_seen.constFind(key);
    if (it != m_seen.cend())
        throw CatalogError(lineError(m_path, line, QStringLiteral("код «%1» уже встречался в строке %2.")
                                                       .arg(shown)
                                                       .arg(*it)));
    m_seen.insert(key, line);
}

} // namespace norva::catalogfile
