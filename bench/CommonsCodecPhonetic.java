// The commons-codec Daitch-Mokotoff (soundex(), with branching) and Cologne encoders over
// a list of names, for bench/phonetic_peer_check.sh: writes the codes of every name, then
// times the encode loop alone over the same list (each encoder warmed up first so that
// the JIT has compiled it; the best of several passes).
//
//   java -cp <classes>:commons-codec.jar CommonsCodecPhonetic NAMES OUT
//
// OUT gets "<codes>\t<code>" a name. Prints one line per encoder: "<name> <names> <seconds>".
import java.io.BufferedWriter;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.function.Function;
import org.apache.commons.codec.language.ColognePhonetic;
import org.apache.commons.codec.language.DaitchMokotoffSoundex;

public final class CommonsCodecPhonetic {
  private static final int WARM_UP_PASSES = 5;
  private static final int TIMED_PASSES = 5;

  private static double bestSeconds(Function<String, String> encoder, String[] names) {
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

  private static long encodeAll(Function<String, String> encoder, String[] names) {
    long sum = 0;
    for (String name : names) sum += encoder.apply(name).hashCode();
    return sum;
  }

  public static void main(String[] args) throws IOException {
    if (args.length != 2) {
      System.err.println("usage: CommonsCodecPhonetic NAMES OUT");
      System.exit(2);
    }
    final String[] names =
        Files.readAllLines(Path.of(args[0]), StandardCharsets.UTF_8).toArray(new String[0]);
    final DaitchMokotoffSoundex dm = new DaitchMokotoffSoundex();
    final ColognePhonetic cologne = new ColognePhonetic();
    final Function<String, String> dmCodes = dm::soundex;
    final Function<String, String> cologneCode = cologne::colognePhonetic;

    try (BufferedWriter w = Files.newBufferedWriter(Path.of(args[1]), StandardCharsets.UTF_8)) {
      for (String name : names) {
        w.write(dmCodes.apply(name));
        w.write('\t');
        w.write(cologneCode.apply(name));
        w.write('\n');
      }
    }
    System.out.printf("DaitchMokotoffSoundex %d %.6f%n", names.length, bestSeconds(dmCodes, names));
    System.out.printf("ColognePhonetic %d %.6f%n", names.length, bestSeconds(cologneCode, names));
  }
}
