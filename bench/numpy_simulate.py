#!/usr/bin/python3
"""The simulation as a quant would write it instead of using our program:
vectorised numpy, every path held as one row of a matrix. bench_cli runs it
beside orvel-mc-cli on the same trade list and prints how the two compare.

Usage: numpy_simulate.py TRADES.csv ROUNDS REPLACEMENT(0|1)

Reads one trade a line, draws ROUNDS - 1 random paths (each step any trade
with replacement, or a shuffle of the list without) and the original series,
all from a balance of 10000, evaluates every path (end, extremes, drawdowns,
longest rising and falling runs, ruin) and prints the run's figures as JSON.
"""

import json
import sys

import numpy as np


def longest_runs(steps_in_direction, steps_against):
    """Longest run of steps in one direction per row; an equal step (in
    neither array) does not break a run."""
    count = np.cumsum(steps_in_direction, axis=1)
    at_break = np.where(steps_against, count, 0)
    since_break = count - np.maximum.accumulate(at_break, axis=1)
    return since_break.max(axis=1)


def main():
    trades = np.loadtxt(sys.argv[1])
    rounds = int(sys.argv[2])
    replacement = sys.argv[3] == "1"
    balance = 10000.0
    n = trades.size
    rng = np.random.default_rng(1)

    if replacement:
        steps = trades[rng.integers(0, n, size=(rounds - 1, n))]
    else:
        steps = rng.permuted(np.tile(trades, (rounds - 1, 1)), axis=1)
    steps = np.vstack([steps, trades])

    paths = np.empty((rounds, n + 1))
    paths[:, 0] = balance
    np.cumsum(steps, axis=1, out=paths[:, 1:])
    paths[:, 1:] += balance

    end = paths[:, -1]
    highest = paths.max(axis=1)
    lowest = paths.min(axis=1)
    drawdown = np.maximum.accumulate(paths, axis=1) - paths
    max_dd = drawdown.max(axis=1)
    avg_dd = drawdown[:, 1:].mean(axis=1)
    min_dd = np.where(drawdown > 0, drawdown, np.inf).min(axis=1)
    min_dd[np.isinf(min_dd)] = 0
    ruined = (paths < 0).any(axis=1)
    change = np.diff(paths, axis=1)
    win_run = longest_runs(change > 0, change < 0)
    loss_run = longest_runs(change < 0, change > 0)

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
        "MaxConsecWin": int(win_run.max()),
        "MaxConsecLoss": int(loss_run.max()),
        "ProbRuin": 100 * ruined.mean(),
        "WinSims": int(wins.sum()),
        "SimCount": rounds,
    }))


if __name__ == "__main__":
    main()
