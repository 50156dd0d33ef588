// The chat room's participant list when a full room answers the join: 200
// participants' presences arrive one after another, each going through the
// room model into the shown list, then the list is laid out. Our goal: the
// whole list within 1 s. The list must hold each participant once, or the
// program fails.
#include "WidgetBench.h"

#include "client/sharing/ChatRoomWindow.h"
#include "client/sharing/ContactStatus.h"
#include "peer/XMPP.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QListView>

#include <benchmark/benchmark.h>

namespace {

using namespace kv;

int participants = 200;

void fillParticipantList(benchmark::State& state)
{
    XMPP offline;
    auto self = std::make_shared<ContactStatus>(QStringLiteral("ann@lab"));
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        ChatRoomWindow room(self, QStringLiteral("Public"), &offline);
        room.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < participants; ++i)
            room.addParticipant(QStringLiteral("user%1").arg(i));
        // A second presence of each changes nothing.
        for (int i = 0; i < participants; ++i)
            room.addParticipant(QStringLiteral("user%1").arg(i));
        QCoreApplication::processEvents();
        state.PauseTiming();
        complete = complete && room.participantList()->model()->rowCount() == participants;
        state.ResumeTiming();
    }
    if (!complete)
        state.SkipWithError("participants missing or listed twice");
}

std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    return {{run.benchmark_name() + " ms", bench::timePerIteration(run, 1e3, true)}};
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WidgetBench program(argc, argv);
    if (program.options.smoke)
        participants = 20;
    const std::string size = QStringLiteral("/%1").arg(participants).toStdString();
    auto* b = benchmark::RegisterBenchmark(("chatroom/fill_participants" + size).c_str(), fillParticipantList);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(program.options.smoke ? 1 : 5);
    return program.run(figuresOf);
}
