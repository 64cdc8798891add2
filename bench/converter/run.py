#!/usr/bin/env python3
"""nconvert against other converters and against the bare decode/encode floor.

Installs its Debian packages, builds nconvert, gathers about twenty real
photographs of 2 to 24 megapixels from Debian's wallpaper packages, then
times, on one core and in one run, one process per image for each job:

  J1  -out jpeg -ratio -resize 1024 1024 -rtype linear -edetail -q 80
  J2  -out png -ratio -resize 150 150 -rtype linear -edetail -colors 256 -clevel 9
  J3  -out jpeg -ratio -resize 100 100 -q 40 -rtype linear

done by nconvert, vipsthumbnail, ImageMagick and GraphicsMagick, and the
floor: `djpeg -scale 1/N` (the largest N of 1, 2, 4, 8 whose output still
covers the target) piped into `cjpeg` (J1, J3) or into nothing (J2). Then
start-up time (`nconvert -h` against /bin/true) and peak memory on the
largest photo. Prints every total and the ratios.

Usage: bench/converter/run.py [--runs N] [--nconvert PATH]
"""
import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "bench" / "out" / "converter"
PACKAGES = ["libvips-tools", "imagemagick", "graphicsmagick", "libjpeg-turbo-progs", "hyperfine", "time",
            "mate-backgrounds", "ukui-wallpapers"]
PHOTO_FOLDERS = ["/usr/share/backgrounds/mate", "/usr/share/backgrounds"]
MIN_PIXELS, MAX_PIXELS = 2_000_000, 24_000_000

# name: (nconvert options, box, output extension)
JOBS = {
    "J1": ("-out jpeg -ratio -resize 1024 1024 -rtype linear -edetail -q 80", 1024, "jpg"),
    "J2": ("-out png -ratio -resize 150 150 -rtype linear -edetail -colors 256 -clevel 9", 150, "png"),
    "J3": ("-out jpeg -ratio -resize 100 100 -q 40 -rtype linear", 100, "jpg"),
}


def run(command, **kwargs):
    return subprocess.run(command, check=True, text=True, **kwargs)


def install_packages():
    missing = [p for p in PACKAGES
               if subprocess.run(["dpkg-query", "-W", "-f=${Status}", p], capture_output=True,
                                 text=True).stdout != "install ok installed"]
    if not missing:
        return
    print("installing:", " ".join(missing), flush=True)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    run(sudo + ["apt-get", "update", "-qq"], env=env)
    run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing, env=env)


def build_nconvert():
    build = OUT / "build"
    if not (build / "CMakeCache.txt").exists():
        run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
             "-DTAVELUNE_BUILD_GUI=OFF", "-DBUILD_TESTING=OFF"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", str(build), "--target", "nconvert", "-j", str(os.cpu_count())],
        stdout=subprocess.DEVNULL)
    return build / "bin" / "nconvert"


def jpeg_size(path):
    """Width and height from the frame header, or None for a non-JPEG."""
    data = path.read_bytes()
    if data[:2] != b"\xff\xd8":
        return None
    pos = 2
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            pos += 1
            continue
        marker = data[pos + 1]
        if marker == 0xFF:
            pos += 1
            continue
        if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
            pos += 2
            continue
        length = int.from_bytes(data[pos + 2:pos + 4], "big")
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height = int.from_bytes(data[pos + 5:pos + 7], "big")
            width = int.from_bytes(data[pos + 7:pos + 9], "big")
            return width, height
        if marker in (0xD9, 0xDA):
            return None
        pos += 2 + length
    return None


def prepare_corpus():
    corpus = OUT / "corpus"
    shutil.rmtree(corpus, ignore_errors=True)
    corpus.mkdir(parents=True)
    photos = {}
    for folder in PHOTO_FOLDERS:
        for path in sorted(Path(folder).rglob("*.jp*g")):
            size = jpeg_size(path)
            if size and MIN_PIXELS <= size[0] * size[1] <= MAX_PIXELS and path.name not in photos:
                photos[path.name] = (path, size)
    for name, (path, _) in photos.items():
        shutil.copyfile(path, corpus / name)
    return {corpus / name: size for name, (_, size) in photos.items()}


def fit_within(width, height, box):
    if width >= height:
        return box, max(1, (2 * height * box + width) // (2 * width))
    return max(1, (2 * width * box + height) // (2 * height)), box


def floor_scale(size, box):
    """Largest N of 1, 2, 4, 8 whose 1/N decode still covers the target."""
    target = fit_within(*size, box)
    for n in (8, 4, 2, 1):
        if -(-size[0] // n) >= target[0] and -(-size[1] // n) >= target[1]:
            return n
    return 1


def tool_commands(job, nconvert, photos, outdir):
    """One shell command per tool that converts every photo, one process each."""
    options, box, ext = JOBS[job]
    quality = {"J1": 80, "J3": 40}.get(job)
    resize = f"-filter Triangle -resize {box}x{box}" + (" -unsharp 0x1" if job in ("J1", "J2") else "")
    lines = {tool: [] for tool in ("floor", "nconvert", "vipsthumbnail", "imagemagick", "graphicsmagick")}
    for photo, size in photos.items():
        src = shlex.quote(str(photo))
        out = {tool: outdir / tool / f"{photo.stem}.{ext}" for tool in lines}
        q = {tool: shlex.quote(str(path)) for tool, path in out.items()}
        n = floor_scale(size, box)
        lines["nconvert"].append(f"{shlex.quote(str(nconvert))} {options} -o {q['nconvert']} {src}")
        if job == "J2":
            lines["floor"].append(f"djpeg -scale 1/{n} {src} > /dev/null")
            vips = shlex.quote(f"{out['vipsthumbnail']}[palette,compression=9]")
            lines["imagemagick"].append(
                f"convert {src} {resize} -colors 256 -define png:compression-level=9 PNG8:{q['imagemagick']}")
            lines["graphicsmagick"].append(f"gm convert {src} {resize} -colors 256 -quality 95 PNG8:{q['graphicsmagick']}")
        else:
            lines["floor"].append(f"djpeg -scale 1/{n} {src} | cjpeg -quality {quality} > {q['floor']}")
            vips = shlex.quote(f"{out['vipsthumbnail']}[Q={quality},optimize_coding]")
            lines["imagemagick"].append(f"convert {src} {resize} -quality {quality} {q['imagemagick']}")
            lines["graphicsmagick"].append(f"gm convert {src} {resize} -quality {quality} {q['graphicsmagick']}")
        lines["vipsthumbnail"].append(f"vipsthumbnail {src} -s {box}x{box} -o {vips}")
    commands = {}
    for tool, steps in lines.items():
        script = OUT / f"{job}-{tool}.sh"
        script.write_text("set -e\n" + "\n".join(steps) + "\n")
        commands[tool] = f"taskset -c 0 sh {shlex.quote(str(script))}"
    return commands


def hyperfine(commands, runs, prepare=None, warmup=1, extra=()):
    report = OUT / "hyperfine.json"
    args = ["hyperfine", "--style", "basic", "--runs", str(runs), "--warmup", str(warmup), "--export-json",
            str(report)]
    if prepare:
        args += ["--prepare", prepare]
    args += list(extra)
    names = list(commands)
    for name in names:
        args += ["--command-name", name, commands[name]]
    run(args, stdout=subprocess.DEVNULL)
    results = json.loads(report.read_text())["results"]
    return {name: r["mean"] for name, r in zip(names, results)}


def peak_memory_mb(command):
    result = subprocess.run(["/usr/bin/time", "-f", "%M", "sh", "-c", command], capture_output=True, text=True)
    return int(result.stderr.strip().splitlines()[-1]) / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--nconvert", type=Path)
    args = parser.parse_args()

    install_packages()
    nconvert = args.nconvert or build_nconvert()
    photos = prepare_corpus()
    megapixels = sorted(w * h / 1e6 for w, h in photos.values())
    print(f"corpus: {len(photos)} photos, {megapixels[0]:.1f} to {megapixels[-1]:.1f} MP", flush=True)

    print("\ntotal per corpus, one core, one process per image (mean of %d runs)" % args.runs)
    print(f"{'job':4} {'tool':15} {'seconds':>8} {'x floor':>8}")
    outputs = OUT / "outputs"
    for job in JOBS:
        commands = tool_commands(job, nconvert, photos, outputs)
        tools = " ".join(shlex.quote(str(outputs / t)) for t in commands)
        prepare = f"rm -rf {tools} && mkdir -p {tools}"
        times = hyperfine(commands, args.runs, prepare)
        for tool, seconds in times.items():
            print(f"{job:4} {tool:15} {seconds:8.3f} {seconds / times['floor']:8.2f}", flush=True)
        print(f"{job:4} nconvert is {times['vipsthumbnail'] / times['nconvert']:.1f}x faster than vipsthumbnail, "
              f"{times['imagemagick'] / times['nconvert']:.1f}x than ImageMagick, "
              f"{times['graphicsmagick'] / times['nconvert']:.1f}x than GraphicsMagick", flush=True)

    startup = hyperfine({"nconvert -h": f"{nconvert} -h", "/bin/true": "/bin/true"}, 500,
                        warmup=50, extra=["-N"])
    print(f"\nstart-up: nconvert -h {startup['nconvert -h'] * 1e3:.2f} ms, /bin/true "
          f"{startup['/bin/true'] * 1e3:.2f} ms, ratio {startup['nconvert -h'] / startup['/bin/true']:.2f}")

    largest = max(photos, key=lambda p: photos[p][0] * photos[p][1])
    w, h = photos[largest]
    kind = "progressive" if b"\xff\xc2" in largest.read_bytes()[:65536] else "baseline"
    print(f"\npeak memory on the largest photo, {largest.name} ({w}x{h}, {kind}):")
    for job, (options, box, ext) in JOBS.items():
        n = floor_scale((w, h), box)
        mine = peak_memory_mb(f"{nconvert} {options} -o {OUT}/peak.{ext} {shlex.quote(str(largest))}")
        floor = peak_memory_mb(f"djpeg -scale 1/{n} {shlex.quote(str(largest))} > /dev/null")
        print(f"{job:4} nconvert {mine:6.1f} MB   djpeg -scale 1/{n} {floor:6.1f} MB")


if __name__ == "__main__":
    sys.exit(main())
