/*
 * Turns a failed open, as described by an OpenResult, into the detail text shown under the
 * connection error. restoreWouldHelp() picks out the one case a backup can cure: the work file
 * could not connect because it is corrupt. The caller passes that answer to openFailureText() as
 * restoreOffered, so a corrupt work file ends either with the Yes/No question or with the advice
 * to use the main menu. The four constants are message texts shared with the program's connection
 * code.
 */
#include "app/openmessages.h"

#include "store/opener.h"
#include "store/tdm.h"

namespace norva {

const QString kNotConnected = QStringLiteral(
    "Не удалось установить соединение с базой данных. Проверьте правильность имени и типа файла.");

const QString kRestoreAdvice = QStringLiteral(
    "Восстановите базу данных из резервной копии: «Восстановить из копии…» в главном меню программы.");

const QString kUpgradeBusy = QStringLiteral(
    "Структуру рабочей базы данных на сервере нужно обновить, но с ней сейчас работают другие пользователи. "
    "Попросите их закрыть программу и подключитесь снова. База данных не изменена.");

const QString kRestoreQuestion = QStringLiteral("Восстановить базу данных из резервной копии сейчас?");

// All three conditions must hold, so a corrupt service file, or a work file that connected but
// failed a later step (any status other than ConnectFailed), gets no restore offer.
bool restoreWouldHelp(const OpenResult &r)
{
    return r.status == OpenResult::Status::ConnectFailed && r.errorKind == DbError::Kind::Corrupt
        && r.failedFile == TDM::kWorkFile;
}

QString openFailureText(const OpenResult &r, bool restoreOffered)
{
    const QString &path = r.failedPath;
    QString text;
    switch (r.errorKind) {
    case DbError::Kind::Missing:
        text = QStringLiteral("Файл «%1» не найден.").arg(path);
        break;
    case DbError::Kind::NotADatabase:
        // Both cases arrive as NotADatabase; a folder standing where the file should be gets its
        // own sentence, apart from a file of the wrong format.
        text = r.failedPathIsFolder ? QStringLiteral("На месте файла «%1» находится папка.").arg(path)
                                    : QStringLiteral("Файл «%1» не является базой данных.").arg(path);
        break;
    case DbError::Kind::Corrupt:
        // The engine's reason under the sentence, then what the user can do.
        text = QStringLiteral("Файл базы данных «%1» повреждён.").arg(path);
        if (!r.cause.isEmpty())
            text += QLatin1Char('\n') + r.cause;
        // Only the work file gets restore text: with restoreOffered the question follows a blank
        // line so it stands apart as the prompt, otherwise the menu advice follows on the next
        // line.
        if (r.failedFile == TDM::kWorkFile)
            text += restoreOffered ? QStringLiteral("\n\n") + kRestoreQuestion : QLatin1Char('\n') + kRestoreAdvice;
        break;
    case DbError::Kind::Locked:
        text = QStringLiteral("Файл «%1» уже открыт другой запущенной копией программы. "
                              "Закройте ее и запустите программу снова.").arg(path);
        break;
    case DbError::Kind::NoAccess:
        text = QStringLiteral("Нет прав на чтение и запись файла «%1».").arg(path);
        break;
    case DbError::Kind::BadLogin:
        text = QStringLiteral("Неверное имя пользователя или пароль для базы данных «%1».").arg(path);
        break;
    case DbError::Kind::NoServer:
        text = QStringLiteral("Сервер базы данных «%1» не отвечает.").arg(path);
        break;
    case DbError::Kind::Conflict:
    case DbError::Kind::Other:
        // These kinds have no sentence of their own: the engine's cause follows the path, so an
        // empty cause leaves the text ending in the colon.
        text = QStringLiteral("Файл «%1»: %2").arg(path, r.cause);
        break;
    }
    // Appended after whichever kind's text was built, telling the user where the swapped-out
    // service file now lies: kServiceFile with .OLD added.
    if (r.failedFile == TDM::kServiceFile && r.serviceSwapped)
        text += QStringLiteral(" Предыдущая сервисная база сохранена как «%1.OLD».").arg(TDM::kServiceFile);
    return text;
}

} // namespace norva
