#!/usr/bin/env python3
"""A second real engine: Dask distributed, a local scheduler and two worker
processes started and stopped by this test. Each task makes the slice its
index names (run-slice --index-from, from 0); the worker running one task is
killed while it works, the scheduler runs the task again on a worker, and the
assembled output must be one process's bytes.

Usage: dask_engine_test.py PROGRAM"""
import ctypes
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from distributed import Client, LocalCluster

PROGRAM = os.path.abspath(sys.argv[1])
SLICES = 2  # slice 0 is four parts: killed after its first, it has three to go
PR_SET_PDEATHSIG = 1


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


def die_with_parent():
    # As on a node that dies: the slice's process goes with its worker.
    ctypes.CDLL('libc.so.6', use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def make_slice(program, job, index, slices, marks):
    """One task: says which worker runs it, then makes its slice."""
    pathlib.Path(marks, f'{index}.{os.getpid()}').write_text('')
    env = dict(os.environ, VELTO_SLICE=str(index))
    result = subprocess.run([program, 'run-slice', job, '--index-from', 'VELTO_SLICE', str(slices), '-j', '1'],
                            env=env, capture_output=True, text=True, preexec_fn=die_with_parent)
    if result.returncode != 0:
        raise RuntimeError(result.stderr)
    return result.stdout


def main():
    work = pathlib.Path(tempfile.mkdtemp())
    cluster = None
    try:
        os.environ.pop('DISPLAY', None)
        subprocess.run([PROGRAM, 'random', '--style', '3', '--seed', '8', '--draws', '3', '-o', str(work)], check=True,
                       capture_output=True)
        picture = str(work / 'velto022_3_8_1.png')
        subprocess.run([PROGRAM, 'render', picture, '-s', '12', '-o', str(work / 'one.png')], check=True,
                       capture_output=True)
        job = str(work / 'print.job.json')
        subprocess.run([PROGRAM, 'render', picture, '-s', '12', '-o', str(work / 'print.png'), '--job', job],
                       check=True, capture_output=True)
        marks = work / 'marks'
        marks.mkdir()
        cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                               local_directory=str(work / 'dask'), silence_logs=50)
        client = Client(cluster)
        futures = [client.submit(make_slice, PROGRAM, job, index, SLICES, str(marks), retries=2, pure=False)
                   for index in range(SLICES)]
        # The worker that runs slice 0 is killed once it has made that slice's
        # first part, while it makes the next.
        first_part = work / 'print.png.parts' / 'band_0.png'
        deadline = time.monotonic() + 300
        while not first_part.exists() and time.monotonic() < deadline:
            time.sleep(0.005)
        started = [mark.name for mark in marks.iterdir() if mark.name.startswith('0.')]
        if not first_part.exists() or not started:
            fail('slice 0 never made its first part')
        os.kill(int(started[0].split('.')[1]), signal.SIGKILL)
        client.gather(futures, errors='raise')
        runs_of_victim = [mark.name for mark in marks.iterdir() if mark.name.startswith('0.')]
        if len(runs_of_victim) < 2:
            fail(f'the killed task was not run again: {runs_of_victim}')
        client.close()
        cluster.close()
        cluster = None
        result = subprocess.run([PROGRAM, 'assemble', job], capture_output=True, text=True)
        if result.returncode != 0:
            fail('assemble failed: ' + result.stderr)
        if (work / 'print.png').read_bytes() != (work / 'one.png').read_bytes():
            sizes = [(work / name).stat().st_size for name in ('print.png', 'one.png')]
            fail(f'the output made on Dask differs from one process\'s (sizes {sizes}; slices said: '
                 f'{[future.result() for future in futures]!r}; assemble said: {result.stdout.strip()!r})')
        print('dask engine test passed')
    finally:
        if cluster is not None:
            cluster.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
