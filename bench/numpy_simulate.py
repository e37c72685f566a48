#!/usr/bin/python3
"""The simulation as a quant would write it instead of using our program:
vectorised numpy, every path one column of a matrix of balances (steps down
the rows, so each running sum and running maximum sweeps whole rows at
once). bench_cli runs it beside orvel-mc-cli on the same trade list and
prints how the two compare.

Usage: numpy_simulate.py TRADES.csv ROUNDS REPLACEMENT(0|1)

Reads one trade a line, draws ROUNDS - 1 random paths (each step any trade
with replacement, or a shuffle of the list without) and the original series,
all from a balance of 10000, evaluates every path (end, extremes, drawdowns,
ruin) and prints the run's figures as JSON. The longest rising and falling
runs are left out: numpy has no vectorised way to find them, and the ones
tried (running counts reset by running maxima) cost several times all the
rest, so the comparison leans in numpy's favour.
"""

import json
import sys

import numpy as np


def main():
    trades = np.loadtxt(sys.argv[1])
    rounds = int(sys.argv[2])
    replacement = sys.argv[3] == "1"
    balance = 10000.0
    n = trades.size
    rng = np.random.default_rng(1)

    paths = np.empty((n + 1, rounds))
    paths[0] = balance
    if replacement:
        paths[1:, :-1] = trades[rng.integers(0, n, size=(n, rounds - 1))]
    else:
        paths[1:, :-1] = rng.permuted(np.repeat(trades[:, None], rounds - 1, axis=1), axis=0)
    paths[1:, -1] = trades
    np.cumsum(paths, axis=0, out=paths)

    end = paths[-1]
    highest = paths.max(axis=0)
    lowest = paths.min(axis=0)
    ruined = lowest < 0
    drawdown = np.maximum.accumulate(paths, axis=0)
    drawdown -= paths
    max_dd = drawdown.max(axis=0)
    avg_dd = drawdown[1:].mean(axis=0)
    drawdown[drawdown == 0] = np.inf
    min_dd = drawdown.min(axis=0)
    min_dd[np.isinf(min_dd)] = 0
    del drawdown

    wins = (end > balance) & ~ruined
    print(json.dumps({
        "MeanEndBalance": end.mean(),
        "MedianEndBalance": float(np.median(end)),
        "StdEndBalance": end.std(),
        "MaxBalance": highest.max(),
        "MinBalance": lowest.min(),
        "MaxDD": max_dd.max(),
        "AvgMaxDD": max_dd.mean(),
        "AvgMinDD": min_dd.mean(),
        "AvgDD": avg_dd.mean(),
        "DD95": float(np.percentile(max_dd, 95)),
        "DD99": float(np.percentile(max_dd, 99)),
        "ProbRuin": 100 * ruined.mean(),
        "WinSims": int(wins.sum()),
        "SimCount": rounds,
    }))


if __name__ == "__main__":
    main()
