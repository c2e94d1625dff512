// play_level: plays levels of an asset folder without a window and prints what happened.
//
//   play_level [--strategy idle|greedy|expert] [--seed N] [--seeds N] [--no-events] [--curve]
//              ASSETS_DIR LEVEL...
//
// One line per run: level, strategy, seed, won/lost/locked, game seconds, the level's time, and the
// economy met (income per day, largest money letter, largest repair cost, breakdowns, service
// requests, the cheapest materials offer). The exit status is 0 when every run was won, 1 when one was not, 2 on bad
// input.

#include "LevelPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
int usage()
{
	std::fprintf(stderr,
		"usage: play_level [--strategy idle|greedy|expert] [--seed N] [--seeds N] [--no-events] "
		"[--curve] ASSETS_DIR LEVEL...\n");
	return 2;
}
} // namespace

int main(int argc, char** argv)
{
	levelplayer::SPlayOptions options;
	unsigned seeds = 1;
	bool curve = false;
	std::vector<std::string> positional;
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		if (arg == "--strategy" && i + 1 < argc)
		{
			if (!levelplayer::parseStrategy(argv[++i], &options.strategy))
				return usage();
		}
		else if (arg == "--seed" && i + 1 < argc)
			options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
		else if (arg == "--seeds" && i + 1 < argc)
			seeds = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
		else if (arg == "--no-events")
			options.randomEvents = false;
		else if (arg == "--trace")
			options.trace = true;
		else if (arg == "--curve")
			curve = true;
		else if (!arg.empty() && arg[0] == '-')
			return usage();
		else
			positional.push_back(arg);
	}
	if (positional.size() < 2 || seeds == 0)
		return usage();
	options.assetsDir = positional[0];
	bool allWon = true;
	for (size_t l = 1; l < positional.size(); ++l)
		for (unsigned s = 0; s < seeds; ++s)
		{
			levelplayer::SPlayOptions run = options;
			run.level = positional[l];
			run.seed = options.seed + s;
			const levelplayer::SPlayResult r = levelplayer::playLevel(run);
			if (!r.loaded)
			{
				std::fprintf(stderr, "%s: %s\n", run.level.c_str(), r.error.c_str());
				return 2;
			}
			allWon = allWon && r.won;
			std::printf("%s %s seed=%u %s time=%.0f limit=%.0f income0=%.0f income=%.0f letter=%.0f repair=%.0f "
						"breakdowns=%d dirty=%d requests=%d serves=%d letters=%d offer=%.0f ops=%d unmet=",
				run.level.c_str(), levelplayer::strategyName(run.strategy), run.seed,
				r.won ? "won" : (r.lockedUp ? "locked" : "lost"), r.seconds, r.levelTime, r.startIncome, r.maxIncome,
				r.largestLetter, r.largestRepairCost, r.breakdowns, r.dirties, r.serviceRequests, r.serves, r.letters,
				r.smallestMaterialsOffer, r.operations);
			for (size_t i = 0; i < r.unmetObjectives.size(); ++i)
				std::printf("%s%d", i ? "," : "", r.unmetObjectives[i]);
			std::printf("\n");
			if (curve)
				for (const levelplayer::SMoneySample& sample : r.curve)
					std::printf("  %.0f s money=%.0f income=%.0f\n", sample.seconds, sample.money, sample.income);
		}
	return allWon ? 0 : 1;
}
