#pragma once

// The set-up the configuration-command tests share: a network on the manual
// clock, devices added to it, and commands run the way the console runs them,
// in a session of a given mode.

#include "commands/OutputData.h"
#include "commands/PlexavianCommand.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/Network.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

class CommandFixture : public ::testing::Test {
protected:
    CommandFixture() { kv::Scheduler::setInstance(&scheduler_); }
    ~CommandFixture() override
    {
        network_.reset();
        kv::Scheduler::setInstance(nullptr);
    }

    template <class D> D& add() { return static_cast<D&>(*network_->add(std::make_unique<D>())); }

    // A session in the mode of that type, with the given mode data.
    static std::unique_ptr<kv::ModeContext> session(int modeType, const QVariant& data = QVariant())
    {
        auto context = std::make_unique<kv::ModeContext>(kv::ModeFactory::getInstance().getMode(modeType));
        context->setModeData(data);
        return context;
    }

    // Runs the typed line; the output text ("" for none).
    static QString run(kv::PlexavianCommand& command, kv::Node& node, const QString& line, kv::ModeContext& context)
    {
        const auto out = command.execute(&node, line.split(QLatin1Char(' '), Qt::SkipEmptyParts), context);
        return out ? out->getOutputData() : QStringLiteral("<null>");
    }
    static QString run(kv::PlexavianCommand& command, kv::Node& node, const QString& line, int modeType,
                       const QVariant& data = QVariant())
    {
        return run(command, node, line, *session(modeType, data));
    }

    kv::ManualScheduler scheduler_;
    std::unique_ptr<kv::Network> network_ = std::make_unique<kv::Network>();
};

}  // namespace kvtest
