#pragma once

#include <QtGlobal>

#include <cstdint>
#include <random>

namespace kv {

// Every random value of the simulation comes from here, so a seed makes a run repeatable.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [0, bound); bound must be positive.
    virtual int nextInt(int bound) = 0;
    virtual std::uint64_t nextBits() = 0;
    // Uniform in [0, 1).
    virtual double nextDouble() = 0;
    virtual bool nextBoolean() { return nextInt(2) == 1; }

    // The process-wide source, or, on a thread inside a ScopedRandom, that
    // scope's; until one is installed a source seeded from the system's
    // entropy serves.
    static RandomSource& getInstance();
    // Installs `source` (not owned); null restores the built-in one.
    static void setInstance(RandomSource* source);
};

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    int nextInt(int bound) override;
    std::uint64_t nextBits() override { return engine_(); }
    double nextDouble() override;
    void reseed(std::uint64_t seed) { engine_.seed(seed); }

private:
    std::mt19937_64 engine_;
};

// While alive, RandomSource::getInstance() on the constructing thread answers
// `source`: a network built on a worker draws from a source of its own, seeded
// from the process-wide one on the UI thread. Scopes nest.
class ScopedRandom {
public:
    explicit ScopedRandom(RandomSource& source);
    ~ScopedRandom();
    ScopedRandom(const ScopedRandom&) = delete;
    ScopedRandom& operator=(const ScopedRandom&) = delete;

private:
    RandomSource* previous_;
};

}  // namespace kv
