// The commons-codec phonetic encoders over a list of names, for bench/phonetic_peer_check.sh:
// writes the codes of every name, then times the encode loop alone over the same list
// (each encoder warmed up first so that the JIT has compiled it; the best of several
// passes).
//
//   java -cp <classes>:commons-codec.jar CommonsCodecPhonetic NAMES OUT [--no-times]
//       [--max-length N]
//
// OUT gets one line a name, the codes tab-separated in the order of ENCODERS below
// (Double Metaphone as "primary|alternate"; Beider-Morse, in each name type and rule type,
// as its encoder returns it). Prints one line per encoder:
// "<name> <names> <seconds>", unless --no-times (for names some encoders throw on).
// --max-length N gives Metaphone and Double Metaphone codes of up to N characters
// (maxCodeLen) and NYSIIS without its six-letter limit (its non-strict form).
import java.io.BufferedWriter;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Function;
import org.apache.commons.codec.language.Caverphone2;
import org.apache.commons.codec.language.ColognePhonetic;
import org.apache.commons.codec.language.DaitchMokotoffSoundex;
import org.apache.commons.codec.language.DoubleMetaphone;
import org.apache.commons.codec.language.MatchRatingApproachEncoder;
import org.apache.commons.codec.language.Metaphone;
import org.apache.commons.codec.language.Nysiis;
import org.apache.commons.codec.language.RefinedSoundex;
import org.apache.commons.codec.language.bm.BeiderMorseEncoder;
import org.apache.commons.codec.language.bm.NameType;
import org.apache.commons.codec.language.bm.RuleType;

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
    for (String name : names) sum += safely(encoder, name).hashCode();
    return sum;
  }

  // An encoder that throws on a name (some take only A-Z) gives "!" there.
  private static String safely(Function<String, String> encoder, String name) {
    try {
      return encoder.apply(name);
    } catch (RuntimeException e) {
      return "!";
    }
  }

  // Beider-Morse with the encoder's defaults (20 phonemes) but for the name type, the rule
  // type and whether the words are joined (the default) or coded apart.
  private static Function<String, String> beiderMorse(
      NameType nameType, RuleType ruleType, boolean concat) {
    final BeiderMorseEncoder encoder = new BeiderMorseEncoder();
    encoder.setNameType(nameType);
    encoder.setRuleType(ruleType);
    encoder.setConcat(concat);
    return name -> {
      try {
        return encoder.encode(name);
      } catch (org.apache.commons.codec.EncoderException e) {
        throw new IllegalArgumentException(e);
      }
    };
  }

  public static void main(String[] args) throws IOException {
    boolean times = true;
    int maxLength = 0;  // 0: each encoder's own
    for (int i = 2; i < args.length; i++) {
      if (args[i].equals("--no-times")) {
        times = false;
      } else if (args[i].equals("--max-length") && i + 1 < args.length) {
        maxLength = Integer.parseInt(args[++i]);
      } else {
        maxLength = -1;
        break;
      }
    }
    if (args.length < 2 || maxLength < 0) {
      System.err.println("usage: CommonsCodecPhonetic NAMES OUT [--no-times] [--max-length N]");
      System.exit(2);
    }
    final String[] names =
        Files.readAllLines(Path.of(args[0]), StandardCharsets.UTF_8).toArray(new String[0]);
    final DaitchMokotoffSoundex dm = new DaitchMokotoffSoundex();
    final ColognePhonetic cologne = new ColognePhonetic();
    final RefinedSoundex refined = new RefinedSoundex();
    final Nysiis nysiis = new Nysiis(maxLength == 0);  // strict: at most six characters
    final Caverphone2 caverphone = new Caverphone2();
    final MatchRatingApproachEncoder mra = new MatchRatingApproachEncoder();
    final Metaphone metaphone = new Metaphone();  // four characters
    final DoubleMetaphone doubleMetaphone = new DoubleMetaphone();  // four characters
    if (maxLength > 0) {
      metaphone.setMaxCodeLen(maxLength);
      doubleMetaphone.setMaxCodeLen(maxLength);
    }
    final Map<String, Function<String, String>> encoders = new LinkedHashMap<>();
    encoders.put("DaitchMokotoffSoundex", dm::soundex);
    encoders.put("ColognePhonetic", cologne::colognePhonetic);
    encoders.put("RefinedSoundex", refined::soundex);
    encoders.put("Nysiis", nysiis::nysiis);
    encoders.put("Caverphone2", caverphone::encode);
    encoders.put("MatchRatingApproachEncoder", mra::encode);
    encoders.put("Metaphone", metaphone::metaphone);
    encoders.put("DoubleMetaphone",
        name -> doubleMetaphone.doubleMetaphone(name, false) + "|"
            + doubleMetaphone.doubleMetaphone(name, true));
    final NameType[] nameTypes = {NameType.GENERIC, NameType.ASHKENAZI, NameType.SEPHARDIC};
    for (NameType nameType : nameTypes)
      for (RuleType ruleType : new RuleType[] {RuleType.APPROX, RuleType.EXACT})
        encoders.put("BeiderMorse_" + nameType.getName() + "_" + ruleType.getName(),
            beiderMorse(nameType, ruleType, true));
    for (NameType nameType : nameTypes)
      encoders.put("BeiderMorse_" + nameType.getName() + "_approx_words_apart",
          beiderMorse(nameType, RuleType.APPROX, false));

    try (BufferedWriter w = Files.newBufferedWriter(Path.of(args[1]), StandardCharsets.UTF_8)) {
      for (String name : names) {
        boolean first = true;
        for (Function<String, String> encoder : encoders.values()) {
          if (!first) w.write('\t');
          w.write(safely(encoder, name));
          first = false;
        }
        w.write('\n');
      }
    }
    if (!times) return;
    for (Map.Entry<String, Function<String, String>> e : encoders.entrySet())
      System.out.printf("%s %d %.6f%n", e.getKey(), names.length, bestSeconds(e.getValue(), names));
  }
}
