#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <sched.h>
#include <thread>

#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/InputFile.h"
#include "cli/InspectionReport.h"
#include "cli/ProjectFiles.h"
#include "inspect/Base64Payloads.h"
#include "platform/Exception.h"

namespace {

constexpr int ExitProblem = 1;
// Files are read and inspected on this many threads at most, the report written in their order.
constexpr unsigned MaxWorkers = 8;
// What each worker's heap grows by at once. A worker allocates a payload's pieces by the thousand;
// growing its heap a little at a time changed the mappings every few payloads, which holds up the
// page faults of every other thread (a third of inspect's time on style sheets).
constexpr size_t HeapStep = size_t(16) << 20;

struct TFile {
    QString Name;
    bool Walked = false; // met on a folder's walk, not named: regular files only
};

// One file's part of the report, once its worker is done with it.
struct TFileResult {
    bool Done = false;
    std::optional<TFileInspection> Inspection;
    QByteArray Lines;
    QString Failure;
};

// A worker's room for the file it reads and its text, kept from file to file.
struct TRoom {
    TInputFile Input;
    std::u16string Text;
};

TFileResult Inspected(const TFile& AFile, std::optional<int64_t> AMaxBytes, const TInspectionReport& AReport, TRoom& ARoom)
{
    TFileResult result;
    try {
        if (ARoom.Input.Read(AFile.Name, result.Failure, AFile.Walked)) {
            result.Inspection = InspectText(ARoom.Input.Bytes(), AMaxBytes, ARoom.Text);
            result.Lines = AReport.Lines(AFile.Name, *result.Inspection);
        }
    } catch (const Exception& AError) {
        result.Failure = AFile.Name + QStringLiteral(": ") + QString::fromStdU16String(AError.Message());
    } catch (const std::bad_alloc&) {
        result.Failure = AFile.Name + QCoreApplication::translate("cli", ": out of memory");
    }
    return result;
}

// The processors this process may run on (fewer than the machine's under taskset or a container's
// cpuset, where more workers would only take turns, each with its own heap and rooms).
unsigned AllowedProcessors()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::thread::hardware_concurrency();
}

// Inspects the files on worker threads, each file's lines of AReport made there too, and hands
// each result to AAdd in the files' order.
void InspectAll(const std::vector<TFile>& AFiles, std::optional<int64_t> AMaxBytes, const TInspectionReport& AReport,
    const std::function<void(size_t, const TFileResult&)>& AAdd)
{
    std::vector<TFileResult> results(AFiles.size());
    std::mutex lock;
    std::condition_variable done;
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        TRoom room;
        for (size_t at; (at = next++) < AFiles.size();) {
            TFileResult result = Inspected(AFiles[at], AMaxBytes, AReport, room);
            result.Done = true;
            {
                const std::lock_guard held(lock);
                results[at] = std::move(result);
            }
            done.notify_all();
        }
    };
    mallopt(M_TOP_PAD, static_cast<int>(HeapStep));
    const unsigned workers = std::clamp<unsigned>(AllowedProcessors(), 1, MaxWorkers);
    std::vector<std::jthread> threads;
    if (const size_t count = std::min<size_t>(workers, AFiles.size()); count > 1)
        for (size_t i = 0; i < count; ++i)
            threads.emplace_back(work);
    else
        work();
    for (size_t at = 0; at < AFiles.size(); ++at) {
        TFileResult result;
        {
            std::unique_lock held(lock);
            done.wait(held, [&] { return results[at].Done; });
            result = std::move(results[at]);
        }
        AAdd(at, result);
    }
}

} // namespace

int InspectCommand(const QStringList& AArguments)
{
    TCommandParser parser(QStringLiteral("inspect"),
        QCoreApplication::translate("cli", "Lists every Base64 payload in the files, as the window's inspector (检查 Base64…) finds "
                                           "and diagnoses it: a line for each, \"file:line:column: kind, bytes, declared type: "
                                           "what stands in the way\" (or \"ok\"), then a summary. Folders are walked for the text "
                                           "files of web projects (style sheets, pages and templates, scripts, JSON, source maps, "
                                           "SVG, Markdown, e-mail, notebooks); \".git\", \"node_modules\" and symbolically linked "
                                           "folders are skipped, and only regular files are read. Files named are always read, as "
                                           "UTF-8. Exit status: 0 nothing wrong, 1 a payload with a problem (or larger than "
                                           "--max-bytes), 2 a usage or read error."));
    const QCommandLineOption json(QStringLiteral("json"), QCoreApplication::translate("cli", "Write one JSON document instead of the lines."));
    const QCommandLineOption maxBytes(QStringLiteral("max-bytes"), QCoreApplication::translate("cli", "A payload decoded to more than N bytes is a problem."), QStringLiteral("N"));
    const QCommandLineOption nodeModules(QStringLiteral("node-modules"), QCoreApplication::translate("cli", "Walk \"node_modules\" folders too."));
    parser.addOptions({json, maxBytes, nodeModules});
    parser.addPositionalArgument(QStringLiteral("PATH"), QCoreApplication::translate("cli", "Files and folders to inspect."), QStringLiteral("PATH..."));
    if (const std::optional<int> ended = parser.Parse(AArguments))
        return *ended;
    std::optional<int64_t> limit;
    if (parser.isSet(maxBytes)) {
        bool number = false;
        limit = parser.value(maxBytes).toLongLong(&number);
        if (!number || *limit < 0)
            return parser.UsageError(QCoreApplication::translate("cli", "--max-bytes takes a number of bytes, not \"%1\"").arg(parser.value(maxBytes)));
    }
    if (parser.Operands().isEmpty())
        return parser.UsageError(QCoreApplication::translate("cli", "inspect takes at least one PATH"));

    bool failed = false;
    std::vector<TFile> files;
    for (const QString& path : parser.Operands()) {
        if (!QFileInfo(path).isDir()) {
            files.push_back({path, false});
            continue;
        }
        const TWalk walk = WalkFolder(path, parser.isSet(nodeModules));
        for (const QString& failure : walk.Failed)
            Complain(failure);
        failed = failed || !walk.Failed.isEmpty();
        for (const QString& file : walk.Files)
            files.push_back({file, true});
    }
    TInspectionReport report(parser.isSet(json));
    InspectAll(files, limit, report, [&](size_t AAt, const TFileResult& AResult) {
        if (!AResult.Inspection) {
            Complain(AResult.Failure);
            failed = true;
            return;
        }
        if (AResult.Inspection->Capped)
            Complain(files[AAt].Name + QCoreApplication::translate("cli", ": only the first %1 payloads are looked at").arg(MaxPayloads));
        report.Add(files[AAt].Name, *AResult.Inspection, AResult.Lines);
    });
    report.Finish();
    return failed ? ExitFailure : report.AnyProblem() ? ExitProblem : ExitSuccess;
}
