#!/usr/bin/env python3
"""The engine templates, run as their engines run them: each task's slice from
the engine's own index variable, in any order, one task killed part way and
run again with the same index, then the assemble step; the output must be
the single render's bytes. The Kubernetes manifest and the AWS Batch
definitions are parsed and their fields held to the job's slices.

Usage: engine_templates_test.py PROGRAM TEMPLATES_FOLDER"""
import json
import os
import pathlib
import random
import shutil
import signal
import string
import subprocess
import sys
import tempfile
import time

import yaml

PROGRAM, TEMPLATES = sys.argv[1], pathlib.Path(sys.argv[2])
SLICES = 4
# The key Kubernetes gives an object's desired state; the manifest's format fixes it.
JOB_BODY = 'spec'


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


def run(command, env=None, **kwargs):
    result = subprocess.run(command, env=env, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        fail(f'{command} failed: {result.stderr.strip()}')
    return result


def killed_part_way(command, env, parts_folder):
    """Starts the task, kills it once it has made a part, as an engine's node dies."""
    before = len(list(parts_folder.glob('*.png'))) if parts_folder.exists() else 0
    task = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 120
    made_one = lambda: parts_folder.exists() and len(list(parts_folder.glob('*.png'))) > before
    while task.poll() is None and not made_one() and time.monotonic() < deadline:
        time.sleep(0.01)
    if not made_one():
        fail(f'the task made no part within two minutes: {command}')
    task.send_signal(signal.SIGKILL)
    task.wait()


def slices_then_assemble(name, work, task_command, index_variable, first, assemble_command):
    """Every slice's task run with its index, one killed and rerun, then assembled."""
    job = work / f'{name}.job.json'
    output = work / f'{name}.png'
    run([PROGRAM, 'render', str(work / 'picture.png'), '-s', '6', '-o', str(output), '--job', str(job)])
    indexes = list(range(first, first + SLICES))
    random.shuffle(indexes)
    victim = indexes[0]
    for index in indexes:
        env = dict(os.environ, **{index_variable: str(index)})
        command = task_command(job)
        if index == victim:
            killed_part_way(command, env, pathlib.Path(str(output) + '.parts'))
        run(command, env=env)  # the engine's retry, with the same index
    run(assemble_command(job))
    if output.read_bytes() != (work / 'one.png').read_bytes():
        fail(f'{name}: the assembled output differs from the single render')
    if pathlib.Path(str(output) + '.parts').exists():
        fail(f'{name}: the parts were left')


def kubernetes(work, path_env):
    text = string.Template((TEMPLATES / 'kubernetes-indexed-job.yaml').read_text())
    filled = lambda job: list(yaml.safe_load_all(text.substitute(
        VELTO_JOB=str(job), VELTO_SLICES=str(SLICES), VELTO_IMAGE='velto022:test')))
    documents = filled('/shared/x.job.json')
    slices, assemble = documents
    indexed = slices[JOB_BODY]
    if indexed['completionMode'] != 'Indexed' or indexed['completions'] != SLICES:
        fail(f'kubernetes: the slices Job is not Indexed with {SLICES} completions: {indexed}')
    for key in ('parallelism', 'backoffLimitPerIndex'):
        if not isinstance(indexed.get(key), int):
            fail(f'kubernetes: the slices Job has no {key}')
    for document in documents:
        pod = document[JOB_BODY]['template'][JOB_BODY]
        mounts = pod['containers'][0]['volumeMounts']
        if pod['volumes'][0]['name'] != mounts[0]['name']:
            fail('kubernetes: a Job does not mount the shared volume')
    container = lambda document: document[JOB_BODY]['template'][JOB_BODY]['containers'][0]['command']
    if container(slices)[-3:] != ['--index-from', 'JOB_COMPLETION_INDEX', str(SLICES)]:
        fail(f'kubernetes: the pod does not take its slice from JOB_COMPLETION_INDEX: {container(slices)}')
    if container(assemble)[:2] != ['velto022', 'assemble']:
        fail('kubernetes: the second Job does not assemble')
    slices_then_assemble('kubernetes', work, lambda job: container(filled(job)[0]), 'JOB_COMPLETION_INDEX', 0,
                         lambda job: container(filled(job)[1]))


def aws_batch(work, path_env):
    template = json.loads((TEMPLATES / 'aws-batch-array.json').read_text())
    definitions = {d['jobDefinitionName']: d for d in template['jobDefinitions']}
    if template['submitAssemble']['dependsOn'][0]['jobId'] != 'SLICES_JOB_ID':
        fail('aws batch: the assemble job does not depend on the slices')
    if 'size' not in template['submitSlices']['arrayProperties']:
        fail('aws batch: the slices are no array job')
    def command(name, job):
        words = definitions[name]['containerProperties']['command']
        return [str(job) if w == 'Ref::job' else str(SLICES) if w == 'Ref::slices' else w for w in words]
    slices_then_assemble('aws', work, lambda job: command('velto022-slices', job), 'AWS_BATCH_JOB_ARRAY_INDEX', 0,
                         lambda job: command('velto022-assemble', job))


def grid_engine(work, path_env):
    slices_then_assemble('sge', work, lambda job: ['bash', str(TEMPLATES / 'gridengine-slices.sh'), str(job),
                                                   str(SLICES)],
                         'SGE_TASK_ID', 1, lambda job: ['bash', str(TEMPLATES / 'gridengine-assemble.sh'), str(job)])


def gnu_parallel(work, path_env):
    job = work / 'parallel.job.json'
    output = work / 'parallel.png'
    run([PROGRAM, 'render', str(work / 'picture.png'), '-s', '6', '-o', str(output), '--job', str(job)])
    run(['bash', str(TEMPLATES / 'gnu-parallel.sh'), str(job), str(SLICES), '-j', '2'])
    if output.read_bytes() != (work / 'one.png').read_bytes():
        fail('gnu parallel: the assembled output differs from the single render')


def main():
    work = pathlib.Path(tempfile.mkdtemp())
    try:
        bin_folder = work / 'bin'
        bin_folder.mkdir()
        (bin_folder / 'velto022').symlink_to(os.path.abspath(PROGRAM))
        os.environ['PATH'] = f'{bin_folder}:{os.environ["PATH"]}'
        os.environ.pop('DISPLAY', None)
        run([PROGRAM, 'random', '--style', '2', '--seed', '5', '--draws', '3', '-o', str(work)])
        shutil.move(work / 'velto022_2_5_1.png', work / 'picture.png')
        run([PROGRAM, 'render', str(work / 'picture.png'), '-s', '6', '-o', str(work / 'one.png')])
        for engine in (kubernetes, aws_batch, grid_engine, gnu_parallel):
            engine(work, os.environ)
        # The index contract's errors: one line each.
        job = work / 'errors.job.json'
        run([PROGRAM, 'render', str(work / 'picture.png'), '-s', '2', '-o', str(work / 'e.png'), '--job', str(job)])
        for env, words in (({}, 'JOB_COMPLETION_INDEX (--index-from) is not set'),
                           ({'JOB_COMPLETION_INDEX': 'x'}, "JOB_COMPLETION_INDEX takes a whole number from 0 to 3, not 'x'"),
                           ({'JOB_COMPLETION_INDEX': '4'}, "from 0 to 3, not '4'")):
            environment = {k: v for k, v in os.environ.items() if k != 'JOB_COMPLETION_INDEX'}
            environment.update(env)
            result = subprocess.run([PROGRAM, 'run-slice', str(job), '--index-from', 'JOB_COMPLETION_INDEX', '4'],
                                    env=environment, capture_output=True, text=True)
            if result.returncode != 2 or words not in result.stderr or result.stderr.count('\n') != 1:
                fail(f'the index error is not one line saying "{words}": {result.stderr!r}')
        print('engine templates test passed')
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
