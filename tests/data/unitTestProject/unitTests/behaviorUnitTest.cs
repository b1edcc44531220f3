// Script half of the behaviour self-test: methods of the test template's
// namespace, which every instance of the template answers.
function aTestTemplate::test(%this)
{
   return true;
}

function aTestTemplate::parent_test(%this)
{
   return %this.test();
}
