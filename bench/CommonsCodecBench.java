// The commons-codec Soundex encoders over a list of names, for bench/soundex_throughput.sh:
// times the encode loop alone (the names are read beforehand, and each encoder is warmed
// up first so that the JIT has compiled it), then writes the codes of a sample list for
// the agreement check.
//
//   java -cp <classes>:commons-codec.jar CommonsCodecBench NAMES SAMPLE OUT_SIMPLIFIED OUT_US
//
// Prints one line per encoder: "<name> <names> <seconds>".
import java.io.BufferedWriter;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.apache.commons.codec.language.Soundex;

public final class CommonsCodecBench {
  private static final int WARM_UP_PASSES = 3;
  private static final int TIMED_PASSES = 3;

  // Best of several passes, as the tool's own figure is.
  private static double bestSeconds(Soundex encoder, String[] names) {
    long checksum = 0;
    for (int pass = 0; pass < WARM_UP_PASSES; pass++) checksum += encodeAll(encoder, names);
    double best = Double.MAX_VALUE;
    for (int pass = 0; pass < TIMED_PASSES; pass++) {
      final long start = System.nanoTime();
      checksum += encodeAll(encoder, names);
      best = Math.min(best, (System.nanoTime() - start) / 1e9);
    }
    if (checksum == 42) System.err.println("unlikely checksum");  // keeps the work observable
    return best;
  }

  private static long encodeAll(Soundex encoder, String[] names) {
    long sum = 0;
    for (String name : names) sum += encoder.soundex(name).hashCode();
    return sum;
  }

  private static void writeCodes(Soundex encoder, List<String> names, Path out) throws IOException {
    try (BufferedWriter w = Files.newBufferedWriter(out, StandardCharsets.UTF_8)) {
      for (String name : names) {
        w.write(encoder.soundex(name));
        w.write('\n');
      }
    }
  }

  public static void main(String[] args) throws IOException {
    if (args.length != 4) {
      System.err.println("usage: CommonsCodecBench NAMES SAMPLE OUT_SIMPLIFIED OUT_US");
      System.exit(2);
    }
    final String[] names =
        Files.readAllLines(Path.of(args[0]), StandardCharsets.UTF_8).toArray(new String[0]);
    final List<String> sample = Files.readAllLines(Path.of(args[1]), StandardCharsets.UTF_8);

    final Soundex simplified = Soundex.US_ENGLISH_SIMPLIFIED;
    final Soundex us = Soundex.US_ENGLISH;
    System.out.printf("US_ENGLISH_SIMPLIFIED %d %.6f%n", names.length, bestSeconds(simplified, names));
    System.out.printf("US_ENGLISH %d %.6f%n", names.length, bestSeconds(us, names));
    writeCodes(simplified, sample, Path.of(args[2]));
    writeCodes(us, sample, Path.of(args[3]));
  }
}
