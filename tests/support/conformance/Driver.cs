// Drives one message class against the framework's formatter:
//   mono Game.exe CLASS DIR
// writes DIR/mono.bin from the generated builder of CLASS, reads
// DIR/ours.bin, compares it with the builder's instance and writes what it
// read to DIR/back.bin. Each failure is a line starting with FAIL.
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;

public static class ConformanceDriver {
    const BindingFlags Members = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly;

    // Sets members by (declaring type, field name, value) triples; private
    // fields and property backing fields alike, structs through one box.
    public static T Fill<T>(T record, params object[] members) {
        object boxed = record;
        for (int i = 0; i + 2 < members.Length; i += 3) {
            var declaring = (Type)members[i];
            var name = (string)members[i + 1];
            FieldInfo field = declaring.GetField(name, Members);
            if (field == null) throw new MissingFieldException(declaring.FullName, name);
            field.SetValue(boxed, members[i + 2]);
        }
        return (T)boxed;
    }

    static void Write(string path, object graph) {
        using (var stream = File.Create(path)) new BinaryFormatter().Serialize(stream, graph);
    }

    public static int Main(string[] args) {
        if (args.Length != 2) {
            Console.Error.WriteLine("usage: Game.exe CLASS DIR");
            return 2;
        }
        string name = args[0], dir = args[1];
        object built;
        try {
            built = ConformanceBuilders.Build(name);
        } catch (Exception e) {
            Console.WriteLine("FAIL building the instance: " + e);
            return 1;
        }
        if (built == null) {
            Console.WriteLine("FAIL no builder for " + name);
            return 1;
        }
        try {
            Write(Path.Combine(dir, "mono.bin"), built);
        } catch (Exception e) {
            Console.WriteLine("FAIL the framework cannot write the instance: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
        object read;
        try {
            using (var stream = File.OpenRead(Path.Combine(dir, "ours.bin"))) read = new BinaryFormatter().Deserialize(stream);
        } catch (Exception e) {
            Console.WriteLine("FAIL the framework cannot read our bytes: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
        var errors = new List<string>();
        if (!Compare.Same(built, read, name, errors, new HashSet<string>()))
            foreach (string e in errors) Console.WriteLine("FAIL the framework reads our bytes as other values: " + e);
        try {
            Write(Path.Combine(dir, "back.bin"), read);
        } catch (Exception e) {
            Console.WriteLine("FAIL the framework cannot write back what it read: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
        return errors.Count == 0 ? 0 : 1;
    }
}
